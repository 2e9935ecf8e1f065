#pragma once

#include "reader/RemovalList.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace palvex {

class Desktop;

// The texts and ways of one removal dialog.
struct ListFormTexts {
    QString objectName;
    QString addingFrame;  // frame caption of the adding view
    QString editingFrame; // frame caption of the editing view
    QString addCaption;
    QString removeCaption;
    QString pickPrompt;            // the list's edit line in the editing view
    QString removedPrompt;         // the edit line after an entry was removed
    QString missingFile;           // the editing view without a list file
    bool closeWhenEmptied = false; // removing the last entry closes the dialog
};

// The skip and trash dialogs: opened in the adding view with the candidate
// shown, ready to be added; "&Muokkaa" switches to the editing view, which
// lists the entries and removes one, or the whole list after a question.
class ListForm : public QDialog {
    Q_OBJECT
public:
    ListForm(const ListFormTexts& texts, const RemovalList& list, Desktop& desktop,
             const QString& bbsName, const QByteArray& candidate, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addCandidate();
    void showEditingView();
    void removeEntry();
    void setAddingButtons(bool adding);
    bool fillList(); // false: the file could not be read (the reason was shown)
    void showFailure(const FileResult& result);

    ListFormTexts m_texts;
    const RemovalList& m_list;
    Desktop& m_desktop;
    QByteArray m_candidate;             // in the display set
    QGroupBox* m_frame = nullptr;       // Frame3D1
    QLabel* m_candidateLabel = nullptr; // Panel3D1
    QComboBox* m_entries = nullptr;     // Combo1
    QPushButton* m_add = nullptr;       // Command1
    QPushButton* m_edit = nullptr;      // Command2
    QPushButton* m_remove = nullptr;    // Command4
};

} // namespace palvex
