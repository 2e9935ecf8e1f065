#pragma once

#include "packet/AreaRecord.h"
#include "writer/HandOver.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QPlainTextEdit;
class QRadioButton;

namespace palvex {

class AreaPickerDialog;
class Desktop;
class DropDownList;
class OpenSession;

// The outgoing-message window: the messages written in the session, the
// text of the chosen one, and the operations that change them before the
// packing. Shown not modal; every operation reads the reply files anew and
// writes them back whole.
class Listoper : public QDialog {
    Q_OBJECT
public:
    enum Operation { Text, Subject, Area, Delete, Alias, PrivatePublic };

    Listoper(const OpenSession& session, Desktop& desktop, AreaList areas, AreaPickerDialog& picker,
             QWidget* parent = nullptr);

    // Opens the chosen message in the editor, shown modal by the handler.
    // Without a handler "&Teksti" cannot be chosen.
    void setEditHandler(std::function<void(const HandOver&)> handler);
    // The reader's tool palette is hidden while the window is open and
    // shown again, on top, when it closes.
    void setPaletteHooks(std::function<void()> hide, std::function<void()> show);
    // The text box shows the texts in the reader's colours.
    void setTextColours(const QColor& text, const QColor& background);

    // Fills the list from the header file.
    void refreshList();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPreview(int record);
    void carryOut();
    void operate(int record);
    void editText(int record);
    void changeSubject(int record);
    void changeArea(int record);
    void deleteMessage(int record);
    // A vote can only be removed.
    void operateOnBallot(int i);
    void changeAlias(int record);
    void switchPrivatePublic(int record);
    // The answer of the input box; empty after cancel or an empty answer.
    QString ask(const QString& prompt, const QString& title, const QString& proposed);
    // A typed text in the BBS's set; false (and the user told) when the
    // set cannot hold it.
    bool toBbs(const QString& text, QByteArray& bytes);
    // Shows a failed write and refreshes the list on success.
    void finish(const QString& error);

    const OpenSession& m_session; // its reply files are the ones listed
    Desktop& m_desktop;
    AreaList m_areas;
    AreaPickerDialog& m_picker;
    std::function<void(const HandOver&)> m_edit;
    std::function<void()> m_hidePalette;
    std::function<void()> m_showPalette;
    DropDownList* m_list = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QButtonGroup* m_operations = nullptr;
    QRadioButton* m_textOperation = nullptr;
    int m_recordCount = 0; // lines from this one on are the votes cast
};

} // namespace palvex
