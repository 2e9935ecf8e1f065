/*
 * Runs the dialog that shows the default values in force and lets the user change them one at a
 * time. Each option in the left column is tied through command() to a method that sets a value or
 * asks for one, writes it to the settings file and calls refresh(). refresh() reads the file again
 * and fills the right column, so the labels show what is stored. The archiving choice is also kept
 * in the shared ProgramState.
 */
#include "Oletusar.h"

#include "app/DefaultValues.h"
#include "packet/FontSettings.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "platform/Desktop.h"
#include "platform/ui/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

namespace {

namespace Names = SettingsNames;

// The lowest byte is red, then green, then blue: 0x0080FF gives red 255, green 128 and blue 0.
// Bits above the lowest 24 are ignored.
QColor fromStored(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QLabel* valueLabel(QWidget* parent, const QString& name) {
    auto label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // File paths and font names are shown as they are, even if they contain something that looks
    // like markup.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(260);
    return label;
}

// Shows a setting by applying it to the label itself. The palette is copied, changed in its text
// colour only and set again, so the label's other colours stay.
void paintSample(QLabel* sample, const QString& text, const QString& family, double size, bool bold,
                 quint32 color) {
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    sample->setFont(font);
    QPalette p = sample->palette();
    p.setColor(QPalette::WindowText, fromStored(color));
    sample->setPalette(p);
    sample->setText(text);
}

} // namespace

// Uses clicked, which setChecked() does not emit. refresh() and the methods below can therefore
// set or clear an option without running its command again.
QRadioButton* Oletusar::command(const QString& name, const QString& caption,
                                void (Oletusar::*run)()) {
    auto option = new QRadioButton(caption, this);
    option->setObjectName(name);
    // Each option is a command of its own, not one of a group.
    option->setAutoExclusive(false);
    connect(option, &QRadioButton::clicked, this, [this, run] { (this->*run)(); });
    return option;
}

Oletusar::Oletusar(ProgramState& state, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_state(state), m_desktop(desktop) {
    setObjectName(QStringLiteral("oletusar"));
    setWindowTitle(QStringLiteral("Oletusarvot"));

    auto choose = new QGroupBox(QStringLiteral("Valitse"), this);
    choose->setObjectName(QStringLiteral("Frame1"));
    auto left = new QGridLayout(choose);
    m_autoOption =
        command(QStringLiteral("AutoArchive"), QStringLiteral(" Arkistoi automaattisesti viestit"),
                &Oletusar::archiveAutomatically);
    m_manualOption =
        command(QStringLiteral("ManualArchive"), QStringLiteral("Arkistointi manuaalisesti"),
                &Oletusar::archiveManually);
    // The order of the rows is their order on the screen. A null explanation leaves the second
    // column of that row empty.
    const struct {
        QRadioButton* option;
        const char* explanation;
    } rows[] = {
        {m_autoOption, "- Aina viestien pakkaamisen yhteydessä siirto arkistoon"},
        {m_manualOption, "- Arkistointi käyttäjän vastuulla"},
        {command(QStringLiteral("PostSoundOption"), QStringLiteral("Posti-ilmoituksen ääni"),
                 &Oletusar::chooseSound),
         nullptr},
        {command(QStringLiteral("NoSoundOption"), QStringLiteral("Äänet eivät ole käytössä"),
                 &Oletusar::soundOff),
         nullptr},
        {command(QStringLiteral("HeaderFontOption"), QStringLiteral("Nimiotsikon fontit"),
                 &Oletusar::chooseHeaderFont),
         "- Määrittää lukuikkunassa kirjasinlajiin, koon ja värin"},
        {command(QStringLiteral("PostColorOption"), QStringLiteral("Posti-ilmoituksen väri"),
                 &Oletusar::choosePostColor),
         nullptr},
        {command(QStringLiteral("TerminalOption"), QStringLiteral("Terminaaliohjelma"),
                 &Oletusar::chooseTerminal),
         nullptr},
    };
    int row = 0;
    for (const auto& r : rows) {
        // The option was made as a child of the dialog; adding it to this layout moves it into the
        // group box. findChild() on the dialog still finds it there, since it searches at all
        // depths.
        left->addWidget(r.option, row, 0);
        if (r.explanation)
            left->addWidget(new QLabel(QString::fromUtf8(r.explanation), choose), row, 1);
        ++row;
    }

    auto inForce = new QGroupBox(QStringLiteral("Voimassa olevat arvot"), this);
    inForce->setObjectName(QStringLiteral("Frame2"));
    auto right = new QVBoxLayout(inForce);
    m_autoState = valueLabel(inForce, QStringLiteral("AutoArchiveState"));
    m_manualState = valueLabel(inForce, QStringLiteral("ManualArchiveState"));
    m_headerSample = valueLabel(inForce, QStringLiteral("HeaderSample"));
    m_postSample = valueLabel(inForce, QStringLiteral("PostSample"));
    m_soundFile = valueLabel(inForce, QStringLiteral("SoundFile"));
    m_soundState = valueLabel(inForce, QStringLiteral("SoundState"));
    m_terminal = valueLabel(inForce, QStringLiteral("TerminalProgram"));
    for (QLabel* label : {m_autoState, m_manualState, m_headerSample, m_postSample, m_soundFile,
                          m_soundState, m_terminal})
        right->addWidget(label);

    auto leave = new QPushButton(QStringLiteral("&Poistu"), this);
    leave->setObjectName(QStringLiteral("buttonExit"));
    // Nothing is saved or undone on leaving: each change was written when its option was clicked.
    connect(leave, &QPushButton::clicked, this, &QDialog::accept);

    auto columns = new QHBoxLayout;
    columns->addWidget(choose);
    columns->addWidget(inForce);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    auto buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(leave);
    layout->addLayout(buttonRow);

    // The labels are filled first, because adjustSize() measures their texts, and centring needs
    // the final size.
    refresh();
    adjustSize();
    centerForm(this, desktop);
}

// Everything but the user name comes from a fresh reading of the file, so after a failed write the
// labels return to the stored values.
void Oletusar::refresh() {
    const DefaultValues v = readDefaultValues(settingsFile(m_state.BaseDir).load());
    const QString chosen = QStringLiteral("Valittu");
    const QString notInForce = QStringLiteral("Ei voimassa");
    m_autoState->setText(v.autoArchive ? chosen : notInForce);
    m_manualState->setText(v.autoArchive ? notInForce : chosen);
    // Auto-exclusion is off, so the pair is kept opposite here: one is checked exactly when the
    // other is not, whichever was clicked.
    m_autoOption->setChecked(v.autoArchive);
    m_manualOption->setChecked(!v.autoArchive);
    paintSample(m_headerSample, v.headerFontName, v.headerFontName, v.headerFontSize,
                v.headerFontBold, v.headerFontColor);
    // The user's own name serves as the sample. It borrows the header font's family and size but
    // is always bold and has a colour of its own.
    paintSample(m_postSample, m_state.User.name, v.headerFontName, v.headerFontSize, true,
                v.postFontColor);
    m_soundFile->setText(v.postSound.isEmpty() ? QStringLiteral("Äänitiedostoa ei ole valittu.")
                                               : v.postSound);
    // There is no separate on/off setting: the sound counts as on exactly when a file is stored.
    m_soundState->setText(v.postSound.isEmpty() ? QStringLiteral("Äänitoiminto estetty.")
                                                : QStringLiteral("Äänitoiminto voimassa."));
    // A stored value of blanks alone counts as no program.
    m_terminal->setText(v.terminalProgram.trimmed().isEmpty()
                            ? QStringLiteral("Terminaaliohjelmaa ei ole valittu.")
                            : v.terminalShown);
}

// Takes several pairs so that values that belong together go in one write. A failure is reported
// but not returned; the callers go on to refresh().
void Oletusar::write(const QList<QPair<QString, QString>>& values) {
    IniFile ini = settingsFile(m_state.BaseDir);
    if (!ini.write(Names::UserSection, values))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
}

void Oletusar::archiveAutomatically() {
    write({{Names::AutoArchive.name, Names::BoolTrue}});
    // The running program's flag is set along with the file: -1 here for on, 0 in archiveManually
    // for off.
    m_state.AutoArchive = -1;
    refresh();
}

void Oletusar::archiveManually() {
    write({{Names::AutoArchive.name, Names::BoolFalse}});
    m_state.AutoArchive = 0;
    refresh();
}

void Oletusar::soundOff() {
    // An empty file name is the stored form of no sound, the same value that a cancelled
    // chooseSound writes.
    write({{Names::PostSound.name, QString()}});
    // The click has changed the option's mark; clearing it makes the option behave like a button
    // that can be pressed again.
    findChild<QRadioButton*>(QStringLiteral("NoSoundOption"))->setChecked(false);
    refresh();
}

void Oletusar::chooseSound() {
    FileDialogRequest request;
    request.title = QStringLiteral("Etsi WAV-muodossa oleva äänitiedosto");
    request.filter = QStringLiteral("WAV -tiedostot|*.WAV");
    request.mustExist = true;
    request.directory = m_state.BaseDir;
    const QString chosen = m_desktop.openFileName(request);
    // Cancel switches the sound off.
    write({{Names::PostSound.name,
            chosen.isEmpty()
                ? QString()
                : QDir::toNativeSeparators(QDir(m_state.BaseDir).absoluteFilePath(chosen))}});
    findChild<QRadioButton*>(QStringLiteral("PostSoundOption"))->setChecked(false);
    refresh();
}

// The dialog opens on the stored font. Cancel returns no value, so nothing is written, while a
// choice stores name, size and colour together.
void Oletusar::chooseHeaderFont() {
    const DefaultValues v = readDefaultValues(settingsFile(m_state.BaseDir).load());
    FontChoice start;
    start.name = v.headerFontName;
    start.size = v.headerFontSize;
    start.bold = v.headerFontBold;
    start.color = v.headerFontColor;
    const std::optional<FontChoice> font = m_desktop.chooseFont(start);
    if (font)
        write({{Names::HeaderFontName.name, font->name},
               {Names::HeaderFontSize.name, fontSizeText(font->size)},
               {Names::HeaderFontColor.name, colorText(font->color)}});
    findChild<QRadioButton*>(QStringLiteral("HeaderFontOption"))->setChecked(false);
    refresh();
}

void Oletusar::choosePostColor() {
    const DefaultValues v = readDefaultValues(settingsFile(m_state.BaseDir).load());
    // The colour goes in and comes back as the same packed number that fromStored takes apart for
    // the sample.
    const std::optional<quint32> color = m_desktop.chooseColor(v.postFontColor);
    if (color)
        write({{Names::PostFontColor.name, colorText(*color)}});
    findChild<QRadioButton*>(QStringLiteral("PostColorOption"))->setChecked(false);
    refresh();
}

void Oletusar::chooseTerminal() {
    FileDialogRequest request;
    request.title = QStringLiteral("Etsi haluamasi terminaaliohjelma");
    // Where programs have no extension the dialog lists the executable files.
    request.filter = QStringLiteral("EXE -tiedostot|*.EXE");
    request.mustExist = true;
    request.directory = m_state.BaseDir;
    const QString chosen = m_desktop.openFileName(request);
    // Unlike in chooseSound, cancelling keeps the stored program. A relative choice is completed
    // from the base directory before it is saved.
    if (!chosen.isEmpty())
        write({{Names::TerminalProgram.name,
                QDir::toNativeSeparators(QDir(m_state.BaseDir).absoluteFilePath(chosen))}});
    findChild<QRadioButton*>(QStringLiteral("TerminalOption"))->setChecked(false);
    refresh();
}

} // namespace palvex
