#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace palvex {

class Desktop;
class OpenSession;

// The one-line input box of the writing commands. The caller sets the
// caption, the prompt, the proposed text and whether "&Etsi" (pick a name
// from the user list) is offered, then reads InputResult after exec().
class InputBox : public QDialog {
    Q_OBJECT
public:
    InputBox(const OpenSession& session, Desktop& desktop, QWidget* parent = nullptr);

    void setPrompt(const QString& prompt);
    void setText(const QString& text);
    void setSearchVisible(bool visible);

    // The text box's text after "&OK", empty after "&Peruuta".
    const QString& InputResult() const { return m_result; }

    // "&Etsi" closes the box, shows the user list and opens the box again.
    int exec() override;
    // "&OK" and Enter: the text box's text becomes the result.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr int SearchRequested = 2;

    void cancel();

    const OpenSession& m_session;
    Desktop& m_desktop;
    QString m_result;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_search = nullptr;
};

} // namespace palvex
