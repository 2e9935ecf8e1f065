/*
 * Shows the program's dialogs with Qt's widgets and hands clipboard, sound and program starts to
 * Qt and the process runner. The requests come in the program's own terms (icon and button kinds,
 * filters split by bars) and are translated to Qt's on the way in, the answers on the way out. The
 * dialogs share one parent window and block the caller until they are closed. The media player is
 * kept between calls, and so is the runner, whose lookup serves the program starts made here.
 */
#include "QtDesktop.h"

#include <QApplication>
#include <QAudioOutput>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QUrl>

namespace palvex {

QtDesktop::QtDesktop(QWidget* parent) : m_parent(parent) {}
// Defined here, where the player and audio output are complete types, as their owning pointers
// need in order to delete them.
QtDesktop::~QtDesktop() = default;

MsgAnswer QtDesktop::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                const QString& title) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? ProgramTitle : title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Runs an event loop of its own until the box closes, so timers and other events may reach the
    // program before this returns.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default:
        // Esc or the close box: the answer of the box's escape button.
        if (buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        if (buttons == MsgButtons::YesNo)
            return MsgAnswer::No;
        // The Cancel button has no case above and ends up here too, together with closing a box
        // that offers Cancel.
        return MsgAnswer::Cancel;
    }
}

std::optional<QString> QtDesktop::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(m_parent, title.isEmpty() ? ProgramTitle : title, prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives no value, while OK on an empty line gives an empty string; callers
    // can tell the two apart.
    if (!ok)
        return std::nullopt;
    return text;
}

// Turns pairs of "description|patterns" into Qt's filter list: "Tekstit|*.txt;*.doc" becomes
// "Tekstit (*.TXT *.txt *.DOC *.doc)". Several pairs are joined with ";;".
QString QtDesktop::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps over whole pairs, so a last description without patterns is dropped and an empty
    // filter gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Our file names are matched without regard to case: offer both.
        QStringList both;
        for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            both << p.toUpper() << p.toLower();
        // Patterns without letters, such as "*.*", are the same in both cases and would be listed
        // twice.
        both.removeDuplicates();
        out << parts[i].trimmed() + QStringLiteral(" (") + both.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDesktop::openFileName(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent, request.title, request.directory, qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With ExistingFile the dialog refuses a name that is not there; AnyFile lets the user type a
    // new one.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDesktop::saveFileName(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent, request.title, request.directory, qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before an existing file is chosen unless this option is set, so the question is
    // switched off here rather than on.
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Qt keeps override cursors on a stack: each call with true needs its own call with false. After
// two calls with true, one with false still leaves the wait cursor.
void QtDesktop::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString QtDesktop::clipboardText() { return QApplication::clipboard()->text(); }

void QtDesktop::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

void QtDesktop::playSound(const QString& wavPath) {
    if (wavPath.isEmpty())
        return;
    // Created at the first sound, so a session without sounds never sets up the audio. The player
    // does not own its output, which is why both are kept as members.
    if (!m_player) {
        m_player = std::make_unique<QMediaPlayer>();
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_audio.get());
    }
    // There is one player, so a new sound cuts off one still playing. Playing goes on after this
    // method returns.
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(wavPath));
    m_player->play();
}

ProgramStart QtDesktop::runAndWait(const QString& commandLine, WindowState state) {
    // This overload passes no extra arguments and an empty working directory.
    return m_runner.runAndWait(commandLine, state);
}

ProgramStart QtDesktop::startProgram(const QString& commandLine, WindowState state) {
    return m_runner.startProgram(commandLine, state);
}

void QtDesktop::setProgramLookup(ProgramLookup lookup) { m_runner.setLookup(std::move(lookup)); }

} // namespace palvex
