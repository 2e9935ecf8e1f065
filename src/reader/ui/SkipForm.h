#pragma once

#include "ListForm.h"
#include "reader/SkipList.h"

namespace palvex {

class OpenSession;

// The skip list dialog: the subject of the shown message (without its
// "Subj: ") is offered for SKIP<id>.PVX.
class SkipForm : public ListForm {
    Q_OBJECT
public:
    SkipForm(const OpenSession& session, Desktop& desktop, const QByteArray& subjectLine,
             QWidget* parent = nullptr);

private:
    SkipList m_skipList;
};

} // namespace palvex
