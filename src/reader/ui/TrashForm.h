#pragma once

#include "ListForm.h"
#include "reader/TrashList.h"

namespace palvex {

class OpenSession;

// The trash list dialog: the sender of the shown message is offered for
// TRASH<id>.PVX.
class TrashForm : public ListForm {
    Q_OBJECT
public:
    TrashForm(const OpenSession& session, Desktop& desktop, const QByteArray& sender,
              QWidget* parent = nullptr);

private:
    TrashList m_trashList;
};

} // namespace palvex
