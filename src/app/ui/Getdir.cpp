/*
 * Lets the user walk the drives and directories and stores the confirmed one as the upload or
 * download directory. Moving about goes through setDirectory, which rebuilds the indented list
 * from m_drive downwards, so m_drive has to be right before the call. selectItem keeps the marked
 * row's path in m_path; accept has it confirmed, writes it to the settings and only then copies it
 * to the program state and announces it with stored.
 */
#include "Getdir.h"

#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

namespace palvex {

namespace {

const int PathRole = Qt::UserRole;

// The root of the drives list that holds path: the longest one it starts with.
QString driveOf(const QString& path, const QStringList& drives) {
    // The slash added to a root keeps "/mnt/a" from claiming "/mnt/ab". With the roots "/" and
    // "/home", the path "/home/docs" starts with both and the longer "/home" wins. The result is
    // empty when no root fits.
    QString best;
    for (const QString& root : drives) {
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((path == root || path.startsWith(prefix, Qt::CaseInsensitive)) &&
            root.size() > best.size())
            best = root;
    }
    return best;
}

} // namespace

QStringList Getdir::drives() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << QDir::cleanPath(drive.absoluteFilePath());
    // QDir::drives() gives only "/" on Unix, so the mounted volumes are added. On Windows the two
    // sources overlap; cleanPath gives both the same spelling, which lets removeDuplicates drop
    // the repeats.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            roots << QDir::cleanPath(volume.rootPath());
    }
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    return roots;
}

Getdir::Getdir(ProgramState& state, Desktop& desktop, int mode, const QString& startDir,
               QWidget* parent)
    : QDialog(parent), m_state(state), m_desktop(desktop), m_mode(mode) {
    setObjectName(QStringLiteral("getdir"));
    setWindowTitle(QStringLiteral("Drives and Dir's"));

    auto drivesLabel = new QLabel(QStringLiteral("Dri&ves:"), this);
    drivesLabel->setObjectName(QStringLiteral("LAB_Drives"));
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DRV_Drives"));
    drivesLabel->setBuddy(m_drives);
    auto dirsLabel = new QLabel(QStringLiteral("&Directories:"), this);
    dirsLabel->setObjectName(QStringLiteral("LAB_Directories"));
    m_dirs = new QListWidget(this);
    m_dirs->setObjectName(QStringLiteral("DIR_Dirs"));
    dirsLabel->setBuddy(m_dirs);
    m_currentDir = new QLabel(this);
    m_currentDir->setObjectName(QStringLiteral("LAB_CurrentDir"));
    m_currentDir->setWordWrap(true);
    auto ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BTN_Ok"));
    ok->setDefault(true);
    auto cancel = new QPushButton(QStringLiteral("&Ulos"), this);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));

    auto layout = new QGridLayout(this);
    layout->addWidget(drivesLabel, 0, 0);
    layout->addWidget(m_drives, 1, 0);
    layout->addWidget(dirsLabel, 2, 0);
    layout->addWidget(m_dirs, 3, 0);
    layout->addWidget(m_currentDir, 4, 0);
    auto buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons, 1, 1, 4, 1);

    const QStringList roots = drives();
    m_drives->addItems(roots);
    const QString start = QDir::cleanPath(QDir(startDir).absolutePath());
    // Set before setDirectory below, which stops climbing at m_drive. If no root holds the start,
    // m_drive is empty, findText gives -1 and the box shows no drive.
    m_drive = driveOf(start, roots);
    m_drives->setCurrentIndex(m_drives->findText(m_drive));
    setDirectory(start);

    // textActivated comes only from the user's choice, so the setCurrentIndex calls in chooseDrive
    // do not set it off again.
    connect(m_drives, &QComboBox::textActivated, this, &Getdir::chooseDrive);
    connect(m_dirs, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { selectItem(item); });
    // Marking a row only shows its path; activating it opens the directory. toString() yields a
    // string of its own, which matters because setDirectory deletes the item when it clears the
    // list.
    connect(m_dirs, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(PathRole).toString()); });
    connect(ok, &QPushButton::clicked, this, &Getdir::accept);
    connect(cancel, &QPushButton::clicked, this, &Getdir::cancel);
}

void Getdir::setDirectory(const QString& dir) {
    const QString path = QDir::cleanPath(dir);
    // Keeps currentItemChanged from reaching selectItem while rows go and come. For the same
    // reason the selection at the end must call selectItem itself.
    QSignalBlocker block(m_dirs);
    m_dirs->clear();
    // The parents from the drive's root down, then the directory itself,
    // then its subdirectories, each indented one step deeper.
    QStringList chain;
    // Climbs to m_drive, or to where cdUp() fails. With m_drive "/" and the path "/home/docs" the
    // chain is "/", "/home", "/home/docs", indented by 0, 2 and 4 spaces, and the subdirectories
    // follow with 6.
    for (QDir up(path);;) {
        chain.prepend(up.absolutePath());
        if (up.absolutePath() == m_drive || !up.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& step : chain) {
        // A root such as "/" has no file name, so its whole path is shown instead.
        const QString name = QFileInfo(step).fileName().isEmpty() ? QDir::toNativeSeparators(step)
                                                                  : QFileInfo(step).fileName();
        auto item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, m_dirs);
        item->setData(PathRole, step);
        current = item;
        ++depth;
    }
    // Hidden directories are left out, as the filter does not ask for them.
    const QStringList children =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + child, m_dirs);
        item->setData(PathRole, QDir(path).filePath(child));
    }
    // The chain has at least the directory itself, so current is not null here and points at that
    // directory's row.
    m_dirs->setCurrentItem(current);
    selectItem(current);
}

void Getdir::selectItem(QListWidgetItem* item) {
    // Qt passes null when the list has no current item; m_path then keeps the last path.
    if (!item)
        return;
    m_path = item->data(PathRole).toString();
    m_currentDir->setText(QDir::toNativeSeparators(m_path));
}

void Getdir::chooseDrive(const QString& root) {
    const QDir dir(root);
    if (!dir.exists() || !dir.isReadable()) {
        m_desktop.messageBox(QStringLiteral("Asemaa ") + QDir::toNativeSeparators(root) +
                                 QStringLiteral(" ei voi lukea."),
                             MsgIcon::Exclamation);
        // The box already shows the refused root, so it is put back to the drive whose directories
        // are still listed.
        m_drives->setCurrentIndex(m_drives->findText(m_drive));
        return;
    }
    // Must precede setDirectory: going from "/" to "/home" with the old value still in place, the
    // list would begin at "/" instead of the chosen root.
    m_drive = root;
    m_drives->setCurrentIndex(m_drives->findText(root));
    setDirectory(root);
}

void Getdir::cancel() {
    m_chosen.clear();
    close();
}

void Getdir::accept() {
    const QString chosen = QDir::toNativeSeparators(m_path);
    // Any answer but Ok closes the dialog with nothing stored, instead of going back to the list.
    if (m_desktop.messageBox(chosen + QStringLiteral(" valittu. Oikein?"), MsgIcon::None,
                             MsgButtons::OkCancel, QStringLiteral("Hakemisto")) != MsgAnswer::Ok) {
        m_chosen.clear();
        close();
        return;
    }
    // Any mode other than Outgoing is treated as the download side.
    const bool outgoing = m_mode == Outgoing;
    IniFile ini = settingsFile(m_state.BaseDir);
    // The file is written before the state changes, so after a failed write the program goes on
    // with the old directory, the same as before the dialog.
    if (!ini.write(SettingsNames::UserSection,
                   outgoing ? SettingsNames::UploadDir : SettingsNames::DownloadDir, chosen)) {
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
        m_chosen.clear();
        close();
        return;
    }
    m_chosen = chosen;
    (outgoing ? m_state.User.uploadDir : m_state.User.downloadDir) = chosen;
    // m_chosen and the state already hold the new path, so a receiver may read either. The signal
    // does not wait for the message box below.
    emit stored(chosen);
    m_desktop.messageBox(
        QStringLiteral("Tarkista, että asetuksesi meni oikein. Voit katsoa polun kohdasta "
                       "Alustukset ja edelleen Oletusarvot. Sektiossa USER pitäisi kohdassa Upload "
                       "ja Download näkyä polku, mistä terminaaliohjelmasi löytää lähtevät ja "
                       "tulevat viestipakettisi."));
    close();
}

Getdir* showGetdir(ProgramState& state, Desktop& desktop, int mode, QWidget* mainWindow) {
    const QString dir = mode == Getdir::Outgoing ? state.User.uploadDir : state.User.downloadDir;
    // A stored directory that is unset or gone would give the list nothing to show, so the picker
    // then starts in BaseDir.
    auto picker =
        new Getdir(state, desktop, mode, directoryExists(dir) ? dir : state.BaseDir, mainWindow);
    // The dialog deletes itself when closed, so the returned pointer is good only until then. As
    // show() does not wait, callers learn of the choice through the stored signal.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowTitle(mode == Getdir::Outgoing ? QStringLiteral("Lähtevät viestit")
                                                    : QStringLiteral("Tulevat viestit"));
    picker->show();
    centerForm(picker, desktop);
    return picker;
}

} // namespace palvex
