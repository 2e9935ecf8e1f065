/*
 * Lets the user pick one area from a drop-down list and hands back its name, number, flags and
 * type text. The caller fills the list with setAreas(), runs exec() and reads choice(), whose
 * DialogAnswer tells whether an area was taken in that showing. A row number serves both the list
 * and m_areas, so the entries and the areas must come in the same order.
 */
#include "AreaPickerDialog.h"

#include "OkExitButtons.h"

#include "platform/Desktop.h"
#include "platform/Units.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace palvex {

AreaPickerDialog::AreaPickerDialog(Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("selboard"));
    setWindowTitle(ProgramTitle);
    setModal(true);

    auto panel = new QLabel(QStringLiteral("Valitse Alue"), this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    m_list = new DropDownList(this);
    m_list->setObjectName(QStringLiteral("areaList"));
    m_list->setMaxVisibleItems(20);

    QHBoxLayout* buttons = okExitButtons(this);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

void AreaPickerDialog::setAreas(const AreaList& areas, const QStringList& entries) {
    m_areas = areas;
    m_list->clear();
    m_list->addItems(entries);
    // No row starts selected, so accept() refuses until the user has picked one.
    m_list->setCurrentIndex(-1);
}

int AreaPickerDialog::exec() {
    m_choice.DialogAnswer = false;
    // Each showing starts on the list, whichever button was used last.
    m_list->setFocus();
    return QDialog::exec();
}

void AreaPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerForm(this, m_desktop);
}

void AreaPickerDialog::accept() {
    const int row = m_list->currentIndex();
    // Row -1 means that nothing is selected; the upper bound covers a list with more entries than
    // areas. With 3 areas only rows 0 to 2 pass, and a row with an empty text is refused as well.
    if (row < 0 || row >= m_areas.size() || m_list->currentText().isEmpty()) {
        // An area must be chosen: the window stays open.
        m_choice.DialogAnswer = false;
        return;
    }
    const AreaRecord& area = m_areas[row];
    m_choice.DialogAnswer = true;
    m_choice.ChosenAreaName = area.name;
    m_choice.ChosenAreaType = area.flags;
    m_choice.Type = areaTypeText(QString::number(area.flags));
    m_choice.ChosenAreaNumber = int(parseInteger(area.number));
    QDialog::accept();
}

void AreaPickerDialog::reject() {
    m_choice.DialogAnswer = false;
    m_choice.ChosenAreaNumber = 0;
    m_choice.ChosenAreaName.clear();
    QDialog::reject();
}

} // namespace palvex
