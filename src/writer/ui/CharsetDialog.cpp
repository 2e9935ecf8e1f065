/*
 * Offers three character sets as radio buttons and reports the selected one. Each button carries
 * the code of its set as its id in m_group, so fileCharset() reads the answer straight from the
 * group. No separate result is kept: the selection stays readable after exec() however the window
 * was closed.
 */
#include "CharsetDialog.h"

#include "OkExitButtons.h"

#include "packet/Charsets.h"
#include "platform/ui/WindowPlacement.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace palvex {

CharsetDialog::CharsetDialog(int fileCharset, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_initial(fileCharset), m_desktop(desktop) {
    setObjectName(QStringLiteral("charsetter"));
    setWindowTitle(QStringLiteral("Valitse kirjainmääritykset"));
    setModal(true);

    auto frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto frameLayout = new QVBoxLayout(frame);
    m_group = new QButtonGroup(this);
    const struct {
        const char* caption;
        const char* name;
        int code;
    } options[] = {{"&ISO", "optionIso", Charset9},
                   {"I&BM", "optionIbm", Charset8},
                   {"&7 bit", "option7bit", Charset7}};
    for (const auto& option : options) {
        auto button = new QRadioButton(QString::fromLatin1(option.caption), frame);
        button->setObjectName(QString::fromLatin1(option.name));
        // A code that matches no option, such as 0, leaves all three unselected; checkedId() is
        // then -1 and fileCharset() gives back the 0 it was handed.
        button->setChecked(option.code == fileCharset);
        m_group->addButton(button, option.code);
        frameLayout->addWidget(button);
    }

    QHBoxLayout* buttons = okExitButtons(this);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

int CharsetDialog::fileCharset() const {
    const int checked = m_group->checkedId();
    return checked < 0 ? m_initial : checked;
}

void CharsetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

} // namespace palvex
