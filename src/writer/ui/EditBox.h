#pragma once

#include "writer/HandOver.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>

class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

namespace palvex {

class Desktop;
class OpenSession;
struct ProgramState;

// What the editor takes from the window and the session it was opened from.
struct EditorContext {
    QFont font; // the reader's body text
    QColor textColor = Qt::black;
    QColor backgroundColor = Qt::white;
    // The BBS takes OMEN reply packets only: at most 100 messages.
    bool omenOnly = false;
    // Marks the replied message replied once a reply has been saved.
    std::function<void()> markReplied;
    std::function<void()> showAbout;
};

// The message editor: a word-wrapping text box, a status bar and four
// menus. Saving stores the text, its lines broken at 79 characters, in the
// message's text file and, unless a stored message was opened, its record
// in the session's header file. Shown modal.
class EditBox : public QDialog {
    Q_OBJECT
public:
    // The message goes into the reply files of session.
    EditBox(const HandOver& input, ProgramState& state, const OpenSession& session,
            Desktop& desktop, EditorContext context, QWidget* parent = nullptr);

    // The text as the text box holds it; after closing, the text it ended with.
    QString editText() const;
    int recordNumber() const { return m_record; }
    QString textFileName() const { return m_fileName; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void showCaption();
    void readPlacement();
    void writePlacement();
    void updateStatus();
    void updateLineField();
    bool save();
    bool saveExisting(const QByteArray& text);
    bool changed() const;
    void exitEdit();
    void saveAndExit();
    void clearMessage();
    void cut();
    void copy();
    void paste();
    void deleteLine();
    void rot13Selection();
    void insertTagline();
    void editTagline();
    void mergeFile(bool replace);
    void saveAs();
    void printText();
    QByteArray toBbs(const QString& text, bool* ok);

    HandOver m_input;
    ProgramState& m_state;
    const OpenSession& m_session;
    Desktop& m_desktop;
    EditorContext m_context;
    int m_record = 0;
    QString m_fileName;
    QString m_savedCopy;
    bool m_noQuestion = false;
    bool m_closing = false;
    bool m_privateDeclined = false;
    bool m_privateAnswer = false;

    QMenuBar* m_menuBar = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_addressee = nullptr;
    QLabel* m_subject = nullptr;
    QLabel* m_area = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_line = nullptr;
    QProgressBar* m_fill = nullptr;
};

} // namespace palvex
