#pragma once

#include "platform/Desktop.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace palvex {

class FamilyValidator;

// The font dialog of the desktop: family, size in points with its fraction
// (9.75 and 10.5 are sizes the program uses), bold, italic and the colour of
// the text, with a sample. Qt's own font dialog takes whole sizes only.
// The family is one of the desktop's or the name the dialog opened with.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(const FontChoice& start, QWidget* parent = nullptr);

    FontChoice choice() const;

private:
    void showSample();

    QFontComboBox* m_family = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    FamilyValidator* m_families = nullptr;
    QString m_name; // the family chosen: the field's last whole name
    QPushButton* m_colorButton = nullptr;
    QLabel* m_sample = nullptr;
    quint32 m_color = 0;
};

} // namespace palvex
