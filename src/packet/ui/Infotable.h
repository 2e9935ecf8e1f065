#pragma once

#include <QDialog>

namespace palvex {

class Desktop;

// The information window: a title label, the text label and "OK".
class Infotable : public QDialog {
    Q_OBJECT
public:
    Infotable(const QString& title, const QString& text, Desktop& desktop,
              QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Desktop& m_desktop;
};

} // namespace palvex
