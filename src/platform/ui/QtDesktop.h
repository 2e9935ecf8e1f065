#pragma once

#include "platform/Desktop.h"
#include "platform/ProcessRunner.h"

#include <QPointer>

#include <memory>

class QMessageBox;
class QPrinter;
class QWidget;

namespace palvex {

class SoundPlayer;

// The real dialogs and services of the desktop, through Qt.
class QtDesktop : public Desktop {
public:
    explicit QtDesktop(QWidget* parent = nullptr);
    ~QtDesktop() override;

    MsgAnswer messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                         const QString& title, std::optional<MsgAnswer> defaultAnswer) override;
    void prepareMessageBox(MsgIcon icon, MsgButtons buttons, const QString& title,
                           std::optional<MsgAnswer> defaultAnswer) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    std::optional<FontChoice> chooseFont(const FontChoice& start) override;
    std::optional<quint32> chooseColor(quint32 start) override;
    void setBusy(bool busy) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    void playSound(const QString& wavPath) override;
    PrintOutcome print(const PrintRequest& request) override;
    using Desktop::runAndWait;
    using Desktop::startProgram;
    ProgramStart runAndWait(const QString& commandLine, const QStringList& arguments,
                            const QString& workDir, WindowState state) override;
    ProgramStart startProgram(const QString& commandLine, const QStringList& arguments,
                              const QString& workDir, WindowState state) override;
    void setProgramLookup(ProgramLookup lookup) override;

    // Qt's filter form of "EXE -Files |*.EXE|All|*.*". Where programs have
    // no extension, "*.EXE" becomes "*" and the dialog shows the
    // executable files under the same caption.
    static QString qtFilter(const QString& filter);

    // Prints the text on a printer that the print dialog has set up.
    static PrintOutcome printText(QPrinter& printer, const PrintRequest& request);

private:
    // What a box is made of besides its text.
    struct BoxKind {
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        QString title;
        std::optional<MsgAnswer> defaultAnswer;
        bool operator==(const BoxKind&) const;
    };

    QWidget* m_parent;
    // The box built ahead by prepareMessageBox; its parent may delete it.
    QPointer<QMessageBox> m_prepared;
    BoxKind m_preparedKind;
    std::unique_ptr<SoundPlayer> m_player;
    bool m_soundFailed = false; // said once; later sounds are skipped
    ProcessRunner m_runner;
};

} // namespace palvex
