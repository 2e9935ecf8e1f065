#pragma once

#include "packet/AreaSelection.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace palvex {

class Desktop;
class OpenSession;

// The remote area selection: the areas the BBS is to deliver are chosen
// from the packet's area list and written into SELECT<id>.CNF.
class Offlinebrd : public QDialog {
    Q_OBJECT
public:
    // The areas offered are the session's.
    Offlinebrd(const OpenSession& session, Desktop& desktop, QWidget* parent = nullptr);

    const AreaSelection& selection() const { return m_selection; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChosen();
    void addArea();
    void removeArea();
    void writeFile();

    const OpenSession& m_session;
    Desktop& m_desktop;
    AreaSelection m_selection;
    QListWidget* m_all = nullptr;    // "Kaikki alueet"
    QListWidget* m_chosen = nullptr; // "Valitut alueet"
    QLabel* m_allLabel = nullptr;    // the entry chosen in "Kaikki alueet"
    QLabel* m_chosenLabel = nullptr; // the entry chosen in "Valitut alueet"
};

} // namespace palvex
