#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace palvex {

// The subject picker: every message of the session by its address and
// subject line in one drop-down list. The reader builds the list once and
// keeps the window; its buttons hide it, so the next opening shows the same
// list with its last selection at once.
class PickSubject : public QDialog {
    Q_OBJECT
public:
    explicit PickSubject(QWidget* parent = nullptr);

    void setEntries(const QStringList& entries);
    // The message chosen with "&OK" (1-based); 0 after "&Ulos", Esc, or OK
    // without a selection.
    int chosenMessage() const { return m_chosen; }

    int exec() override;
    void accept() override;
    void reject() override;

private:
    QComboBox* m_list = nullptr;
    int m_chosen = 0;
};

} // namespace palvex
