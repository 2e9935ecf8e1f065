#pragma once

#include "packet/AreaRecord.h"
#include "packet/AreaTable.h"

#include <QDialog>

namespace palvex {

class Desktop;
class DropDownList;

// What the area picker hands back to its caller.
struct AreaChoice {
    bool DialogAnswer = false; // an area was chosen
    QString ChosenAreaName;
    int ChosenAreaNumber = 0;
    quint8 ChosenAreaType = 0; // the flags byte; unchanged after "&Ulos"
    AreaType Type;             // type text and indicators of the chosen area
};

// The area picker. It is hidden, not destroyed, when it closes, so that its
// list stays filled for the session; callers keep one and exec() it again.
class AreaPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit AreaPickerDialog(Desktop& desktop, QWidget* parent = nullptr);

    // One row per area; entries are the list texts (loadAreaList's picker entries).
    void setAreas(const AreaList& areas, const QStringList& entries);

    const AreaChoice& choice() const { return m_choice; }

    int exec() override;
    // "&OK" and Enter: takes the selected area; without one the window stays open.
    void accept() override;
    // Esc and the window's close button leave as "&Ulos" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Desktop& m_desktop;
    AreaList m_areas;
    AreaChoice m_choice;
    DropDownList* m_list = nullptr;
};

} // namespace palvex
