#pragma once

#include "reader/MessageList.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;

namespace palvex {

class ReaderModel;

// The rows of the message list for its view: each cell is made from the
// thread table and the shared index when it is shown, so that a list of
// tens of thousands of messages keeps only its row numbers.
class ThreadListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Status, Number, Sender, Recipient, Subject, Date, ColumnCount };

    ThreadListModel(const MessageThreads& threads, const MessageIndex& index,
                    const CharsetFlags& charset, QObject* parent = nullptr);
    void setRows(std::vector<MessageListRow> rows);
    const std::vector<MessageListRow>& rows() const { return m_rows; }
    // The row of record r; -1 when it is not listed.
    int rowOf(int r) const;
    // The status bits of listed records have changed.
    void statusChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString shown(int r, QByteArrayView bytes) const; // record r's field as shown

    const MessageThreads& m_threads;
    const MessageIndex& m_index;
    QString m_table; // the display character of each byte of the BBS's set
    std::vector<MessageListRow> m_rows;
    std::vector<int> m_rowOf; // by record; -1: not listed
};

// "&Viestiketjut": one row per message of the session or of the current
// area, the replies indented under the message they answer; sorted,
// filtered and searched as the user chooses, the choices kept per BBS. The
// list follows the reader's current message; Enter (or a double click)
// shows the chosen message in the reader. It lives beside the reader and
// closes with it.
class ThreadList : public QDialog {
    Q_OBJECT
public:
    // The session's BBS, set and working directory are the reader's.
    ThreadList(ReaderModel& reader, const MessageThreads& threads, QWidget* parent = nullptr);

    // The reader has moved to record r: the list selects it, and lists the
    // new area when it shows one area only.
    void follow(int r);
    // The status bits have changed (a message was read, a bulk mark).
    void refreshStatus();
    ThreadListModel* model() const { return m_model; }
    // The record of the selected row; 0 when none.
    int selectedRecord() const;

signals:
    void messageChosen(int record);
    void markThreadRequested(int record);
    void markAreaRequested(int record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void choicesChanged();
    void select(int r);

    ReaderModel& m_reader;
    const MessageThreads& m_threads;
    int m_current = 0; // the reader's message
    ThreadListModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_filter = nullptr;
    QCheckBox* m_areaOnly = nullptr;
    QLineEdit* m_search = nullptr;
};

} // namespace palvex
