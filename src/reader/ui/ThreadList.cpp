/*
 * Shows the messages of a session as a sortable, filterable table beside the reader. ThreadList
 * turns its combo boxes, check box and search text into options, has messageListRows build the
 * rows, and hands them to ThreadListModel, which formats the cells on demand. Rows are identified
 * by record number, counted from 1, with 0 meaning none. The dialog opens and marks nothing
 * itself: it emits signals with a record number, and is told through follow and refreshStatus what
 * has changed.
 */
#include "ThreadList.h"

#include "reader/MessageText.h"
#include "reader/ReaderModel.h"

#include "packet/IniFile.h"
#include "packet/SettingsNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace palvex {

namespace {

// Deeper replies than this stand at this depth: the subject stays readable.
constexpr int MaxShownDepth = 12;
const QString OwnReplyText = QStringLiteral("Vastaus viestiisi");
const QString ToUserText = QStringLiteral("Sinulle");

} // namespace

ThreadListModel::ThreadListModel(const MessageThreads& threads, const MessageIndex& index,
                                 const CharsetFlags& charset, QObject* parent)
    : QAbstractTableModel(parent), m_threads(threads), m_index(index) {
    // Decodes all 256 byte values once, so that shown can convert a cell with one table lookup per
    // byte. This relies on the conversion giving one character for each byte, in byte order.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    m_table = bbsTextToDisplay(charset, all);
}

void ThreadListModel::setRows(std::vector<MessageListRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // The reverse map has count + 1 places because records start at 1; place 0 stays unused.
    // Records without a row keep -1. It is filled inside the reset, so rows and map change
    // together for the view.
    m_rowOf.assign(size_t(m_threads.count()) + 1, -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf[size_t(m_rows[i].record)] = int(i);
    endResetModel();
}

// Gives -1 both for a record outside the map, such as 0, and for one the current choices leave
// out.
int ThreadListModel::rowOf(int r) const {
    return r >= 1 && size_t(r) < m_rowOf.size() ? m_rowOf[size_t(r)] : -1;
}

// Repaints the cells without choosing the rows again: a message just read stays listed under the
// unread filter until the next rebuild. With no rows there is no last index to name, hence the
// test.
void ThreadListModel::statusChanged() {
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

// A valid parent is a cell, and cells of a table have no children.
int ThreadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ThreadListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Messages marked as UTF-8 are decoded as such; the others go through m_table. The cast to quint8
// keeps bytes above 127 from becoming negative indexes.
QString ThreadListModel::shown(int r, QByteArrayView bytes) const {
    if (m_threads.utf8(r))
        return QString::fromUtf8(bytes).trimmed();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = m_table[quint8(bytes[i])];
    return text.trimmed();
}

QVariant ThreadListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const MessageListRow& row = m_rows[size_t(index.row())];
    const int r = row.record;
    const quint8 status = m_index.status(r);
    if (role == Qt::FontRole) {
        QFont font;
        // Bold marks a message with none of these four bits set. The personal bit has no say in
        // it, so a personal message that has been read is shown in the normal weight.
        font.setBold((status & (StatusRead | StatusReplied | StatusMoved | StatusDeleted)) == 0);
        return font;
    }
    // The record number is given for every column, so callers can ask with whatever cell is
    // current.
    if (role == Qt::UserRole)
        return r;
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case Status: {
        QString text = QString::fromLatin1(statusWord(status));
        // An answer to the user's own message takes precedence: if it is also personal, only the
        // first text is added.
        if (m_threads.answersOwn(r))
            text += QStringLiteral(", ") + OwnReplyText;
        else if (status & StatusPersonal)
            text += QStringLiteral(", ") + ToUserText;
        return text;
    }
    case Number:
        return QString::number(m_threads.number(r));
    case Sender:
        return shown(r, m_threads.sender(r));
    case Recipient:
        return shown(r, m_threads.recipient(r));
    case Subject: {
        // A thread's first message has depth 0 and no indent. Depth 1 gives just the branch sign,
        // depth 3 four spaces before it, and depth 12 or more 22 spaces.
        const int depth = std::min(row.depth, MaxShownDepth);
        const QString indent =
            depth ? QString(2 * (depth - 1), QLatin1Char(' ')) + QStringLiteral("└ ") : QString();
        return indent + shown(r, m_threads.subject(r));
    }
    case Date:
        return shown(r, m_threads.dateText(r));
    case ColumnCount:
        break;
    }
    return {};
}

QVariant ThreadListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles stand in the order of the Column values, which index them, and hold non-ASCII
    // letters, hence fromUtf8.
    static const char* const Titles[] = {"Tila",          "Nro",  "Lähettäjä",
                                         "Vastaanottaja", "Aihe", "Päiväys"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(Titles[section]) : QVariant();
}

ThreadList::ThreadList(ReaderModel& reader, const MessageThreads& threads, QWidget* parent)
    : QDialog(parent), m_reader(reader), m_threads(threads) {
    const OpenSession& session = reader.session();
    setObjectName(QStringLiteral("viestiketjut"));
    setWindowTitle(QStringLiteral("Viestiketjut"));
    setModal(false);
    setWindowFlag(Qt::Window);

    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("jarjestys"));
    // The positions of these items are cast to ListOrder, and those of the next box to ListFilter,
    // and are stored as such. Items and enum values must therefore keep the same order.
    m_order->addItems({QStringLiteral("Ketjuittain"), QStringLiteral("Päiväyksen mukaan"),
                       QStringLiteral("Lähettäjän mukaan"), QStringLiteral("Aiheen mukaan")});
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("nayta"));
    m_filter->addItems({QStringLiteral("Kaikki viestit"), QStringLiteral("Lukemattomat"),
                        QStringLiteral("Sinulle")});
    m_areaOnly = new QCheckBox(QStringLiteral("Vain &tämä alue"), this);
    m_areaOnly->setObjectName(QStringLiteral("vainalue"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("haku"));
    m_search->setPlaceholderText(QStringLiteral("Hae lähettäjää, vastaanottajaa tai aihetta"));
    m_search->setClearButtonEnabled(true);
    auto* orderLabel = new QLabel(QStringLiteral("&Järjestys:"), this);
    orderLabel->setBuddy(m_order);
    auto* filterLabel = new QLabel(QStringLiteral("&Näytä:"), this);
    filterLabel->setBuddy(m_filter);
    auto* searchLabel = new QLabel(QStringLiteral("&Hae:"), this);
    searchLabel->setBuddy(m_search);

    m_model = new ThreadListModel(threads, reader.index(), session.charset(), this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("viestit"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    // Leaves Tab to move the focus out of the table instead of from cell to cell.
    m_view->setTabKeyNavigation(false);
    // Tens of thousands of rows: every row as high as the first, and no
    // column measured from its contents.
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setStretchLastSection(false);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Widths in units of the letter M, one for each column. They add up to 76, which fits in the
    // window's 84 set below.
    const int widths[] = {12, 5, 11, 11, 24, 13};
    for (int c = 0; c < ThreadListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c] * em);
    m_view->installEventFilter(this);
    m_search->installEventFilter(this);

    auto* markThread = new QPushButton(QStringLiteral("Merkitse k&etju luetuksi"), this);
    markThread->setObjectName(QStringLiteral("ketjuluetuksi"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in another field
    // could then press one and mark messages.
    markThread->setAutoDefault(false);
    auto* markArea = new QPushButton(QStringLiteral("Merkitse al&ue luetuksi"), this);
    markArea->setObjectName(QStringLiteral("alueluetuksi"));
    markArea->setAutoDefault(false);
    // The reader's menus take Alt with their letters in this window too: the
    // list's own letters are others. Esc closes it.
    auto* close = new QPushButton(QStringLiteral("Sulje"), this);
    close->setObjectName(QStringLiteral("sulje"));
    close->setAutoDefault(false);

    auto* choices = new QHBoxLayout;
    choices->addWidget(orderLabel);
    choices->addWidget(m_order);
    choices->addWidget(filterLabel);
    choices->addWidget(m_filter);
    choices->addWidget(m_areaOnly);
    choices->addWidget(searchLabel);
    choices->addWidget(m_search, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(markThread);
    buttons->addWidget(markArea);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(84 * em, 30 * (fontMetrics().height() + 4));

    const ListChoices stored =
        readListChoices(settingsFile(session.baseDir()).load(), session.bbsName());
    // The stored choices are applied before the signals are connected; otherwise each setter could
    // write the settings back and rebuild the list.
    m_order->setCurrentIndex(int(stored.order));
    m_filter->setCurrentIndex(int(stored.filter));
    m_areaOnly->setChecked(stored.areaOnly);
    // Must be set before the rebuild below, which takes the area and the fallback selection from
    // it.
    m_current = reader.CurrentMessage;

    connect(m_order, &QComboBox::currentIndexChanged, this, &ThreadList::choicesChanged);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &ThreadList::choicesChanged);
    connect(m_areaOnly, &QCheckBox::toggled, this, &ThreadList::choicesChanged);
    // The search text rebuilds directly, as it is not among the stored choices.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        emit messageChosen(m_model->data(index, Qt::UserRole).toInt());
    });
    connect(markThread, &QPushButton::clicked, this, [this] {
        if (const int r = selectedRecord())
            emit markThreadRequested(r);
    });
    // The signal carries the selected record, not an area number; the area meant is that of the
    // selected row, which may differ from the current message's.
    connect(markArea, &QPushButton::clicked, this, [this] {
        if (const int r = selectedRecord())
            emit markAreaRequested(r);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    rebuild();
    m_view->setFocus();
}

void ThreadList::rebuild() {
    MessageListOptions options;
    options.order = ListOrder(m_order->currentIndex());
    options.filter = ListFilter(m_filter->currentIndex());
    // Without a valid current message there is no area to take, so the area option keeps its
    // default even when the box is checked.
    if (m_areaOnly->isChecked() && m_current >= 1 && m_current <= m_threads.count())
        options.area = m_threads.area(m_current);
    options.search = m_search->text();
    // Read before setRows, since the model reset makes the view drop its current index.
    const int selected = selectedRecord();
    m_model->setRows(
        messageListRows(m_threads, m_reader.index(), m_reader.session().charset(), options));
    // Keeps the user's row if it survived the new choices, otherwise goes to the message open in
    // the reader. If that is not listed either, select leaves nothing selected.
    select(m_model->rowOf(selected) >= 0 ? selected : m_current);
}

void ThreadList::choicesChanged() {
    ListChoices choices;
    choices.order = ListOrder(m_order->currentIndex());
    choices.filter = ListFilter(m_filter->currentIndex());
    choices.areaOnly = m_areaOnly->isChecked();
    // A choice that cannot be stored is still used now.
    IniFile ini = settingsFile(m_reader.session().baseDir());
    (void)writeListChoices(ini, m_reader.session().bbsName(), choices);
    rebuild();
}

void ThreadList::select(int r) {
    const int row = m_model->rowOf(r);
    if (row < 0) {
        m_view->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, ThreadListModel::Subject);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// An invalid index gives 0, which no record has, so callers can test the result as a condition.
int ThreadList::selectedRecord() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->data(current, Qt::UserRole).toInt() : 0;
}

// Called with the record the reader has moved to. The areas are compared before m_current is
// overwritten, and m_current is set before rebuild reads it. With the area box checked, a step
// from area 5 to area 7 builds new rows; a step within area 5 only repaints. The final select
// overrides the row that rebuild kept.
void ThreadList::follow(int r) {
    const bool areaChanged = m_areaOnly->isChecked() && m_current >= 1 && r >= 1 &&
                             r <= m_threads.count() &&
                             m_threads.area(r) != m_threads.area(m_current);
    m_current = r;
    if (areaChanged)
        rebuild();
    else
        m_model->statusChanged();
    select(r);
}

void ThreadList::refreshStatus() {
    m_model->statusChanged();
}

bool ThreadList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the search box opens the first row found; the arrows
        // move in the list while the user types.
        if (watched == m_search && enter) {
            // A selected row comes before the first one: after typing, rebuild may have kept the
            // earlier selection.
            if (const int r = selectedRecord())
                emit messageChosen(r);
            else if (m_model->rowCount() > 0)
                emit messageChosen(m_model->rows().front().record);
            return true;
        }
        if (watched == m_search && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            // The event passes this filter again with the view as its target, matches no branch
            // there and reaches the table, while the focus stays in the search box.
            QCoreApplication::sendEvent(m_view, event);
            return true;
        }
        // Enter is consumed even with nothing selected, so the view does not also emit activated
        // and choose the message twice.
        if (watched == m_view && enter) {
            if (const int r = selectedRecord())
                emit messageChosen(r);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace palvex
