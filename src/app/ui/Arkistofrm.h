#pragma once

#include "packet/SessionArchive.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace palvex {

class Desktop;
class DropDownList;
class IniSnapshot;
struct ProgramState;

// The archive window: lists the archived sessions, shows the details and
// the raw contents of one, edits its note, and moves or copies it back into
// the working directory or deletes it. The main window is hidden while it
// is shown. Not modal; it deletes itself when closed, and goes with the main
// window.
class Arkistofrm : public QWidget {
    Q_OBJECT
public:
    Arkistofrm(ProgramState& state, Desktop& desktop, QWidget* mainWindow);

    // The hover text of a control (empty for one without).
    QString hoverText(const QWidget* control) const { return m_hover.value(control); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& hover);
    void setHover(QWidget* control, const QString& text);
    void fillList();
    void clearFields();
    void showEntry(int index);
    void setNoteBox(const QString& text);
    void applyColours(const IniSnapshot& settings, const QString& bbsName);
    // False (the user told) when no entry is selected.
    bool haveSelection(const QString& title);
    void restore(bool move);
    void deleteEntry();
    void saveNote();
    void editNote();
    void clearNote();

    ProgramState& m_state;
    Desktop& m_desktop;
    QPointer<QWidget> m_mainWindow;
    QString m_archiveDir;
    QList<ArchiveEntry> m_entries;
    int m_selected = -1;
    ArchiveEntryDetails m_details;
    QString m_note;
    bool m_settingNote = false;
    QHash<const QWidget*, QString> m_hover;

    DropDownList* m_list = nullptr;
    QLabel* m_bbsLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    QLabel* m_warning = nullptr;
    QPlainTextEdit* m_noteBox = nullptr;
    QLabel* m_statusLine = nullptr;
};

// Opens the archive window over the main window, creating "ARKISTO" first
// when it is missing.
Arkistofrm* openArchiveWindow(ProgramState& state, Desktop& desktop, QWidget* mainWindow);

} // namespace palvex
