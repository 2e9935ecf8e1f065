/*
 * Edits a FontChoice in a set of fields and hands the result back from choice(). The family and
 * the colour live in m_name and m_color, because the family field may hold half a name and the
 * colour button holds no value; size and styles are read from their widgets. A change of any of
 * them ends in showSample, which draws from choice(), so the sample shows what the caller would
 * get. The colour stays a stored number and becomes a QColor only for drawing and for the colour
 * dialog.
 */
#include "FontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <optional>

namespace palvex {

namespace {

// The lowest byte is red, the next green, the third blue: 0x0080FF is red 255, green 128, blue 0.
// The top byte is ignored.
QColor fromStored(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The reverse of fromStored, with the top byte left zero. The alpha of the colour is dropped.
quint32 toStored(const QColor& color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

} // namespace

// The family field takes a family of the desktop or the name it opened
// with, letter case ignored; a keystroke that can lead to neither is refused.
class FamilyValidator : public QValidator {
public:
    FamilyValidator(QStringList names, QObject* parent)
        : QValidator(parent), m_names(std::move(names)) {}

    // The name as the list spells it.
    std::optional<QString> accepted(const QString& text) const {
        // The first match wins, so the order of the list decides the spelling when two names
        // differ only in letter case.
        for (const QString& name : m_names) {
            if (name.compare(text, Qt::CaseInsensitive) == 0)
                return name;
        }
        return std::nullopt;
    }

    State validate(QString& input, int&) const override {
        if (accepted(input))
            return Acceptable;
        // An empty text is the start of every name, so the field can be cleared on the way to
        // another family.
        for (const QString& name : m_names) {
            if (name.startsWith(input, Qt::CaseInsensitive))
                return Intermediate;
        }
        return Invalid;
    }

private:
    QStringList m_names;
};

FontDialog::FontDialog(const FontChoice& start, QWidget* parent)
    : QDialog(parent), m_name(start.name), m_color(start.color) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Fontti"));

    m_family = new QFontComboBox(this);
    m_family->setObjectName(QStringLiteral("FontFamily"));
    // A family the desktop lacks stays the choice: the text keeps its name.
    m_family->setEditable(true);
    m_family->setInsertPolicy(QComboBox::NoInsert);
    // The opening name stands first, so it is accepted even when the desktop lacks it, and its
    // spelling wins over the desktop's.
    m_families = new FamilyValidator(QStringList(start.name) + QFontDatabase::families(), this);
    m_family->setCurrentFont(QFont(start.name));
    // Set after the current font, so that the field ends with the opening name even where the
    // combo box settled on another family or spelling.
    m_family->setEditText(start.name);
    m_family->lineEdit()->setValidator(m_families);
    m_size = new QDoubleSpinBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(1, 512);
    m_size->setDecimals(2);
    m_size->setSingleStep(0.25);
    // A size of zero or less counts as not given and opens as 10 points.
    m_size->setValue(start.size > 0 ? start.size : 10);
    m_bold = new QCheckBox(QStringLiteral("&Lihavoitu"), this);
    m_bold->setObjectName(QStringLiteral("FontBold"));
    m_bold->setChecked(start.bold);
    m_italic = new QCheckBox(QStringLiteral("K&ursiivi"), this);
    m_italic->setObjectName(QStringLiteral("FontItalic"));
    m_italic->setChecked(start.italic);
    m_colorButton = new QPushButton(QStringLiteral("&Väri..."), this);
    m_colorButton->setObjectName(QStringLiteral("FontColor"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then open
    // the colour dialog instead of accepting.
    m_colorButton->setAutoDefault(false);
    m_sample = new QLabel(QStringLiteral("AaBbÅåÄäÖö 123"), this);
    m_sample->setObjectName(QStringLiteral("FontSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_sample->setMinimumSize(320, 90);
    m_sample->setAutoFillBackground(true);

    auto form = new QFormLayout;
    form->addRow(QStringLiteral("K&irjasin:"), m_family);
    form->addRow(QStringLiteral("&Koko:"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(QString(), m_colorButton);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("buttonOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Peruuta"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("buttonCancel"));
    // While the family field holds only the start of a name, OK waits and
    // the sample keeps the name before it.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // The name is taken as the list spells it, not as typed: "arial" is stored as "Arial" if the
    // list has it so.
    connect(m_family->lineEdit(), &QLineEdit::textChanged, this, [this, ok](const QString& text) {
        const std::optional<QString> name = m_families->accepted(text);
        ok->setEnabled(name.has_value());
        if (name)
            m_name = *name;
        showSample();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    // Connected after the fields have their starting values, so filling them draws nothing; the
    // call at the end of the constructor draws the first sample.
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &FontDialog::showSample);
    connect(m_bold, &QCheckBox::toggled, this, &FontDialog::showSample);
    connect(m_italic, &QCheckBox::toggled, this, &FontDialog::showSample);
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen =
            QColorDialog::getColor(fromStored(m_color), this, QStringLiteral("Väri"));
        // A cancelled colour dialog gives an invalid colour, and m_color then stays as it was.
        if (chosen.isValid()) {
            m_color = toStored(chosen);
            showSample();
        }
    });
    showSample();
}

FontChoice FontDialog::choice() const {
    FontChoice c;
    c.name = m_name;
    c.size = m_size->value();
    c.bold = m_bold->isChecked();
    c.italic = m_italic->isChecked();
    c.color = m_color;
    return c;
}

void FontDialog::showSample() {
    const FontChoice c = choice();
    QFont font(c.name);
    // The floating-point setter keeps a fraction such as 9.75, which setPointSize could not take.
    font.setPointSizeF(c.size);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    m_sample->setFont(font);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, fromStored(c.color));
    m_sample->setPalette(p);
    QPixmap swatch(24, 14);
    swatch.fill(fromStored(c.color));
    m_colorButton->setIcon(QIcon(swatch));
}

} // namespace palvex
