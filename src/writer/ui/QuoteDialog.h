#pragma once

#include <QDialog>

class QRadioButton;

namespace palvex {

class Desktop;

// Chooses the quoting style of a BBS: the sender's initials and ">", or
// ">" alone. The style clicked holds for the rest of the run whichever
// button closes the window, so the caller takes quoteInitials() after
// exec(); "&OK" also writes key Quote of the BBS's section.
class QuoteDialog : public QDialog {
    Q_OBJECT
public:
    QuoteDialog(bool quoteInitials, const QString& baseDir, const QString& bbsName,
                Desktop& desktop, QWidget* parent = nullptr);

    // The style selected now: true for the initials.
    bool quoteInitials() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_baseDir;
    QString m_bbsName;
    Desktop& m_desktop;
    QRadioButton* m_initials = nullptr;
};

} // namespace palvex
