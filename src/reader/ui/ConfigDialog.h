#pragma once

#include <QDialog>

class QPlainTextEdit;
class QRadioButton;

namespace palvex {

class Desktop;
class OpenSession;

// "Alustukset": the font and text colour, or the background colour, of the
// reader's body pane, applied to the pane and stored in the BBS's section.
class ConfigDialog : public QDialog {
    Q_OBJECT
public:
    ConfigDialog(const OpenSession& session, Desktop& desktop, QPlainTextEdit* pane,
                 QWidget* parent = nullptr);

    // 3 after "&Ulos", 0 otherwise.
    int dialogAnswer() const { return DialogAnswer; }

    void accept() override;
    void reject() override;

private:
    void chooseFont();
    void chooseBackground();
    void write(const QList<QPair<QString, QString>>& values);

    const OpenSession& m_session;
    Desktop& m_desktop;
    QPlainTextEdit* m_pane;
    QRadioButton* m_fonts = nullptr;
    int DialogAnswer = 0;
};

} // namespace palvex
