/*
 * Puts together the text of a message and saves it to a file. The header from savedMessageHeader
 * serves both the question to the user and savedMessageText, which can set it above the message.
 * saveMessageFile encodes the text through savedMessageBytes, writes it, and then stores the
 * folder in the settings, where savedMessageFolder finds it again.
 */
#include "SavedMessage.h"

#include "packet/IniFile.h"
#include "packet/SettingsNames.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace palvex {

namespace Names = SettingsNames;

// The result has no line break of its own after the subject; savedMessageText adds one along with
// a blank line.
QString savedMessageHeader(const QString& bbsName, const ShownMessage& message) {
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("BBS:  ") + bbsName + crLf + message.HeaderText + crLf +
           QStringLiteral("Keneltä: ") + shownField(message, message.Sender) + crLf +
           QStringLiteral("Kenelle: ") + shownField(message, message.Recipient) + crLf +
           message.SubjectText;
}

BbsText savedMessageBytes(const QString& text, int fileCharset, bool utf8) {
    QString lines = text;
    // Bringing every CRLF down to LF first keeps the next step from making "\r\r\n" of it. Mixed
    // input "a\r\nb\nc" ends as "a\r\nb\r\nc\r\n".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    lines += QStringLiteral("\r\n");
    // Any code other than Charset7 or Charset8 is treated as Charset9.
    const int code = fileCharset == Charset7 || fileCharset == Charset8 ? fileCharset : Charset9;
    BbsText bytes = displayToBbsText(charsetFlagsFromCode(QString::number(code)), lines);
    // With utf8 set, the whole text switches to UTF-8 when the set can't hold it; otherwise the
    // failed result goes back to the caller.
    if (!bytes.ok() && utf8)
        bytes = {lines.toUtf8(), QString()};
    return bytes;
}

QString saveHeaderQuestion(const QString& header) {
    return QStringLiteral("Talletetaanko tämä otsikko\r\nviestisi alkuun ?\r\n\r\n") + header;
}

QString savedMessageText(const QString& header, const QString& paneText, bool withHeader) {
    return withHeader ? header + QStringLiteral("\r\n\r\n") + paneText : paneText;
}

QString savedMessageFolder(const QString& baseDir) {
    return settingsFile(baseDir).read(Names::UserSection, Names::SaveMessageDir);
}

MessageSave saveMessageFile(const QString& baseDir, const QString& file, const QString& text,
                            int fileCharset, bool utf8) {
    MessageSave saved;
    const BbsText bytes = savedMessageBytes(text, fileCharset, utf8);
    // Checked before writing, so text that can't be encoded leaves an existing file untouched.
    if (!bytes.ok()) {
        saved.error = QStringLiteral("Valittu merkistö ei tunne merkkejä ") + bytes.unheld +
                      QStringLiteral(". Viestiä ei tallennettu.");
        return saved;
    }
    if (const FileResult written = writeWholeFile(file, bytes.text); !written.ok()) {
        saved.error = written.error;
        return saved;
    }
    // The folder is stored only once the message is written. A failure here goes into
    // settingsFailure and not error, because the message itself has been saved.
    if (!settingsFile(baseDir).write(Names::UserSection, Names::SaveMessageDir.name,
                                     QDir::toNativeSeparators(QFileInfo(file).absolutePath())))
        saved.settingsFailure = SettingsWriteFailed;
    return saved;
}

} // namespace palvex
