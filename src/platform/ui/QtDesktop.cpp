/*
 * Carries out the program's desktop services with Qt: message boxes, dialogs, printing, the
 * clipboard, sound and the start of programs. The dialogs are modal, and the choosers return an
 * empty result when cancelled. A message box can be built ahead by prepareMessageBox and is used
 * up by the next messageBox call of the same kind. The sound module is loaded at the first sound
 * and its player kept; a failed load is remembered too. Program starts go to m_runner, which is
 * given openOwnWindow for the program's own viewers.
 */
#include "QtDesktop.h"

#include "FontDialog.h"
#include "OwnWindows.h"
#include "SoundModule.h"
#include "platform/FinnishDates.h"
#include "platform/ProgramFiles.h"
#include "platform/ProgramModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTextDocument>
#include <QTextOption>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace palvex {

QtDesktop::QtDesktop(QWidget* parent) : m_parent(parent) {
    m_runner.setOwnWindowOpener(openOwnWindow);
}
QtDesktop::~QtDesktop() {
    // A box that was prepared but not shown still belongs to this object. If its parent was
    // deleted first, the box went with it and the pointer is null, which delete accepts.
    delete m_prepared.data();
}

namespace {

// Gives the box its title, icon and buttons.
void setUpBox(QMessageBox& box, MsgIcon icon, MsgButtons buttons, const QString& title,
              std::optional<MsgAnswer> defaultAnswer) {
    box.setWindowTitle(title.isEmpty() ? ProgramTitle : title);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The program's own texts name these buttons ("vastaa YES", "Cancel
    // peruuttaa"): Qt's Finnish translation must not rename them.
    for (auto [button, label] : {std::pair{QMessageBox::Ok, "OK"},
                                 {QMessageBox::Cancel, "Cancel"},
                                 {QMessageBox::Yes, "&Yes"},
                                 {QMessageBox::No, "&No"}}) {
        // A button the box does not have comes back as null, so all four labels can be tried on
        // every box.
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromLatin1(label));
    }
    if (defaultAnswer) {
        const QMessageBox::StandardButton standard = [&] {
            switch (*defaultAnswer) {
            case MsgAnswer::Ok:
                return QMessageBox::Ok;
            case MsgAnswer::Cancel:
                return QMessageBox::Cancel;
            case MsgAnswer::Yes:
                return QMessageBox::Yes;
            case MsgAnswer::No:
                break;
            }
            return QMessageBox::No;
        }();
        // A default answer without a button in this box is passed over: Yes asked of a box with
        // only OK leaves the choice of default to Qt.
        if (box.button(standard))
            box.setDefaultButton(standard);
    }
}

} // namespace

// A prepared box fits only a call with the same icon, buttons, title and default answer. The text
// is no part of the kind, as it is set when the box is shown.
bool QtDesktop::BoxKind::operator==(const BoxKind&) const = default;

// Does the slow part of a message box ahead of time, so that messageBox has only the text to set.
// Asking again for the same kind keeps the waiting box and another kind replaces it, so at most
// one box waits.
void QtDesktop::prepareMessageBox(MsgIcon icon, MsgButtons buttons, const QString& title,
                                  std::optional<MsgAnswer> defaultAnswer) {
    const BoxKind kind{icon, buttons, title, defaultAnswer};
    if (m_prepared && m_preparedKind == kind)
        return;
    delete m_prepared.data();
    m_prepared = new QMessageBox(m_parent);
    m_preparedKind = kind;
    setUpBox(*m_prepared, icon, buttons, title, defaultAnswer);
    // The box's widgets take their style and the window its native
    // counterpart now; it stays hidden until messageBox shows it.
    m_prepared->ensurePolished();
    for (QWidget* child : m_prepared->findChildren<QWidget*>())
        child->ensurePolished();
    (void)m_prepared->winId();
}

MsgAnswer QtDesktop::messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                                const QString& title, std::optional<MsgAnswer> defaultAnswer) {
    std::unique_ptr<QMessageBox> box;
    if (m_prepared && m_preparedKind == BoxKind{icon, buttons, title, defaultAnswer}) {
        // A prepared box is shown once.
        box.reset(m_prepared.data());
        // The local pointer owns the box from here on. The member lets go of it before exec, so a
        // message box asked for while this one is open builds its own, and nothing deletes this
        // one twice.
        m_prepared.clear();
    } else {
        box = std::make_unique<QMessageBox>(m_parent);
        setUpBox(*box, icon, buttons, title, defaultAnswer);
    }
    box->setText(text);
    switch (box->exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        // Esc or the close box: the answer of the box's escape button.
        if (buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        if (buttons == MsgButtons::YesNo)
            return MsgAnswer::No;
        // Only the kinds with a Cancel button get this far, so the button itself and Esc give the
        // same answer.
        return MsgAnswer::Cancel;
    }
}

std::optional<QString> QtDesktop::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title.isEmpty() ? ProgramTitle : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    // Cancel gives nullopt while an emptied field that is accepted gives an empty string, so the
    // caller can tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

namespace {

// Programs of this platform have no extension: a filter entry of "*.EXE"
// stands for the executable files.
bool programsHaveNoExtension() {
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

// True when every pattern is "*.exe" in any letter case; "*.exe" together with "*.txt" is not
// enough. The test for an empty list is needed because all_of is true for one.
bool namesPrograms(const QStringList& patterns) {
    return !patterns.isEmpty() &&
           std::all_of(patterns.begin(), patterns.end(), [](const QString& p) {
               return p.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0;
           });
}

// One choice in the dialog's list of file types. With programs set, the pattern shown matches
// every name and DialogFiles does the selecting.
struct FilterEntry {
    QString qtText; // "EXE -Files (*)"
    bool programs = false;
};

// The filter is a row of pairs, caption|patterns, with the patterns parted by semicolons or
// blanks. "Teksti|*.txt;*.LOG" becomes "Teksti (*.TXT *.txt *.LOG *.log)". A last caption without
// patterns is dropped.
QList<FilterEntry> filterEntries(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FilterEntry> entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QStringList given = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        FilterEntry entry;
        entry.programs = programsHaveNoExtension() && namesPrograms(given);
        QStringList shown;
        if (entry.programs) {
            // No program here would match "*.EXE", so every name is let through and the execute
            // permission decides later.
            shown << QStringLiteral("*");
        } else {
            // Our file names are matched without regard to case: offer both.
            for (const QString& p : given)
                shown << p.toUpper() << p.toLower();
            // A pattern without letters, such as "*.*", is the same in both cases and would be
            // listed twice.
            shown.removeDuplicates();
        }
        entry.qtText = parts[i].trimmed() + QStringLiteral(" (") + shown.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
        entries << entry;
    }
    return entries;
}

// The files of a file dialog as the program shows them: sizes, dates and
// times in Finnish (Qt's file model writes them in the system's locale),
// in the order the file model itself sorts them. While an entry that
// stands for programs is chosen, the dialog lists the directories and the
// executable files only.
class DialogFiles : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setProgramsOnly(bool programsOnly) {
        // Filtering again goes through the rows anew, so it is done only on a real change.
        if (programsOnly == m_programsOnly)
            return;
        m_programsOnly = programsOnly;
        invalidateFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only the displayed text of the size and date columns is replaced. Other roles and
        // columns, and a source that is no file model, get the usual answer.
        if (role != Qt::DisplayRole || !files ||
            (index.column() != SizeColumn && index.column() != DateColumn))
            return QSortFilterProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == DateColumn) {
            const QDateTime modified = info.lastModified();
            return finnishShortDate(modified.date()) + QLatin1Char(' ') +
                   finnishShortTime(modified.time());
        }
        // The size of a directory says nothing about its content, so the file model's own text
        // stays.
        if (info.isDir())
            return QSortFilterProxyModel::data(index, role);
        // QLocale() is the program's default locale, so the size is in Finnish only while that
        // default is Finnish.
        return QLocale().formattedDataSize(info.size());
    }

    // The file model sorts: directories first, names as a person reads them.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

    // These are the column numbers of QFileSystemModel: name 0, size 1, type 2, date 3. The proxy
    // leaves the columns in that order.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m_programsOnly || !files)
            return true;
        // Row and parent are given in terms of the source model, so they go to it directly,
        // without the mapping that data needs.
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        // Directories stay in the list, or the user could not move to where a program is.
        return info.isDir() || info.isExecutable();
    }

private:
    bool m_programsOnly = false;
};

// Qt's own dialog (the desktop's would speak the desktop's language), its
// columns wide enough for what they show. Windows keeps its own dialog.
void prepareFileDialog(QFileDialog& dialog, const QList<FilterEntry>& entries) {
#ifndef Q_OS_WIN
    // Chosen before the rest, since the child widgets looked up below exist only in Qt's own
    // dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    // The dialog is the parent and deletes the proxy with itself.
    auto* files = new DialogFiles(&dialog);
    dialog.setProxyModel(files);
    if (std::any_of(entries.begin(), entries.end(),
                    [](const FilterEntry& e) { return e.programs; })) {
        // The entries are captured by value, because the connection outlives this function and its
        // argument.
        const auto apply = [files, entries](const QString& chosen) {
            files->setProgramsOnly(
                std::any_of(entries.begin(), entries.end(), [&](const FilterEntry& e) {
                    // The dialog reports the chosen filter by its whole text, so that text is
                    // compared, not a position in the list.
                    return e.programs && e.qtText == chosen;
                }));
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, files, apply);
        // The signal comes when the user picks a filter, so the one the dialog opens with is
        // applied by hand.
        apply(dialog.selectedNameFilter());
    }
    // The names are those Qt gives the widgets inside its dialog. Where one is not found, that
    // part of the layout stays as it is.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        // The name column is to take the spare width; otherwise the last column would take it.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto* sides = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        // The splitter keeps its own width and spreads it by these numbers, so they work as shares
        // rather than exact widths.
        if (QWidget* places = sides->widget(0))
            sides->setSizes({places->sizeHint().width() + 40, 4 * sides->width()});
    }
    // Each side only grows: 600 by 500 becomes 780 by 500.
    dialog.resize(dialog.size().expandedTo(QSize(780, 480)));
}

} // namespace

// Qt parts its filters with ";;". The dialogs build the entries once more for prepareFileDialog,
// and both must come from the same filter text, or the chosen filter would match no entry.
QString QtDesktop::qtFilter(const QString& filter) {
    QStringList out;
    for (const FilterEntry& entry : filterEntries(filter))
        out << entry.qtText;
    return out.join(QStringLiteral(";;"));
}

QString QtDesktop::openFileName(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent, request.title, request.directory, qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user give a name that does not exist yet.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    prepareFileDialog(dialog, filterEntries(request.filter));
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
    prepareFileDialog(dialog, filterEntries(request.filter));
    // Qt asks before an existing file is chosen unless this option is set.
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

namespace {

// Red is in the lowest byte, then green, then blue: 0xFF0000 is pure blue. FontDialog.cpp has the
// same pair of functions for the colour of a FontChoice, so a change of the layout must be made in
// both places.
QColor fromStoredColor(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Alpha is dropped and the top byte is zero, so a stored value of 24 bits comes back unchanged
// after fromStoredColor.
quint32 toStoredColor(const QColor& color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

} // namespace

std::optional<FontChoice> QtDesktop::chooseFont(const FontChoice& start) {
    FontDialog dialog(start, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<quint32> QtDesktop::chooseColor(quint32 start) {
    const QColor chosen =
        QColorDialog::getColor(fromStoredColor(start), m_parent, QStringLiteral("Väri"));
    // Black is stored as 0, so a cancel needs its own answer and cannot be told by a number.
    if (!chosen.isValid())
        return std::nullopt;
    return toStoredColor(chosen);
}

PrintOutcome QtDesktop::print(const PrintRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(request.title);
    // The dialog writes the user's choices into this printer, which printText then uses.
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Tulosta"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return printText(printer, request);
}

PrintOutcome QtDesktop::printText(QPrinter& printer, const PrintRequest& request) {
    QTextDocument document;
    QFont font(request.fontName);
    // A size of zero or less keeps the default size of the font, as Qt takes only positive point
    // sizes.
    if (request.fontSize > 0)
        font.setPointSizeF(request.fontSize);
    document.setDefaultFont(font);
    // A line longer than the paper goes on to the next line, even without a blank.
    QTextOption wrapping(Qt::AlignLeft);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setPlainText(request.text);
    document.print(&printer);
    PrintOutcome outcome;
    // QTextDocument::print returns nothing, so the state of the printer afterwards is where a
    // failure shows.
    if (printer.printerState() == QPrinter::Error) {
        // The message names what failed: the file for a PDF, otherwise the printer.
        outcome.error = printer.outputFormat() == QPrinter::PdfFormat
                            ? QStringLiteral("Tiedostoa ") +
                                  QDir::toNativeSeparators(printer.outputFileName()) +
                                  QStringLiteral(" ei voitu kirjoittaa. Mitään ei tulostettu.")
                            : QStringLiteral("Tulostinta ") + printer.printerName() +
                                  QStringLiteral(" ei voitu käyttää. Mitään ei tulostettu.");
        return outcome;
    }
    outcome.printed = true;
    return outcome;
}

// Qt keeps override cursors on a stack, so each true needs its own false; two calls with true and
// one with false leave the wait cursor on.
void QtDesktop::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString QtDesktop::clipboardText() {
    return QApplication::clipboard()->text();
}

void QtDesktop::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

void QtDesktop::playSound(const QString& wavPath) {
    // After one failed load later sounds are passed over in silence, so the user is told of it
    // once.
    if (wavPath.isEmpty() || m_soundFailed)
        return;
    if (!m_player) {
        const ProgramModule loaded = loadProgramModule(
            programFileDirs(QApplication::applicationDirPath(), ProgramFileKind::Helper),
            SoundModuleName);
        // The cast gives null both when nothing was loaded and when the plugin is of another kind;
        // either way the failure is reported.
        if (auto module = qobject_cast<SoundModule*>(loaded.instance)) {
            m_player = module->player();
        } else {
            // Set before the message is shown: the box runs an event loop, and a sound asked for
            // meanwhile must return at once and not open a second box.
            m_soundFailed = true;
            // Default arguments go by the static type, so the call is made through the base class,
            // whose declaration fills in what is left out here.
            Desktop& desktop = *this;
            desktop.messageBox(programModuleFailure(loaded, SoundModuleName,
                                                    QStringLiteral("ääntä ei voi soittaa")),
                               MsgIcon::Exclamation);
            return;
        }
    }
    // The player is kept in the member, so later sounds skip the loading.
    m_player->play(wavPath);
}

ProgramStart QtDesktop::runAndWait(const QString& commandLine, const QStringList& arguments,
                                   const QString& workDir, WindowState state) {
    return m_runner.runAndWait(commandLine, arguments, workDir, state);
}

ProgramStart QtDesktop::startProgram(const QString& commandLine, const QStringList& arguments,
                                     const QString& workDir, WindowState state) {
    return m_runner.startProgram(commandLine, arguments, workDir, state);
}

void QtDesktop::setProgramLookup(ProgramLookup lookup) {
    m_runner.setLookup(std::move(lookup));
}

} // namespace palvex
