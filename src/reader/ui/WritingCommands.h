#pragma once

#include "writer/HandOver.h"
#include "writer/Quoting.h"

#include <QPointer>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QWidget;

namespace palvex {

class AreaPickerDialog;
class Desktop;
class Listoper;
class Pakki;
class ReaderModel;
struct EditorContext;
struct ProgramState;

// The reader's writing commands: reply, general reply, new message and the
// outgoing-message list. Each asks what it needs, hands it to the editor and
// leaves the reader's current message as it was loaded.
class WritingCommands {
public:
    struct Reader {
        QWidget* window = nullptr;
        QPlainTextEdit* bodyPane = nullptr;
        Pakki* palette = nullptr;
        std::function<AreaPickerDialog&()> areaPicker;
        // Loads the current message again and shows it.
        std::function<void()> reloadMessage;
        // Shows the current message's fields again.
        std::function<void()> refreshDisplay;
        // The program's About window as the reader has it; none: the
        // editor's command stays disabled.
        std::function<std::function<void()>()> aboutWindow;
    };

    WritingCommands(ProgramState& state, Desktop& desktop, ReaderModel& model, Reader reader);
    ~WritingCommands();

    void reply();        // V
    void generalReply(); // Y
    void newMessage();   // U
    void outgoingList(); // M

private:
    QString ask(const InputQuestion& question, QWidget* parent = nullptr);
    // The alias question, asked again while the answer is too long.
    void askAlias();
    // The area picker's choice; none when it was left without one.
    std::optional<ChosenArea> pickArea();
    std::optional<WriteRefusal> unsendable() const;
    bool refused(const std::optional<WriteRefusal>& refusal);
    EditorContext editorContext();
    void openEditor(const HandOver& handOver);
    void editStored(const HandOver& handOver);
    void focusBody();

    ProgramState& m_state;
    Desktop& m_desktop;
    ReaderModel& m_model;
    Reader m_reader;
    QPointer<Listoper> m_list;
};

} // namespace palvex
