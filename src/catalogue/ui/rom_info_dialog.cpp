/*
 * Shows the audit of one ROM set in a modal dialog: the set and its parent with their paths, a
 * coloured row for each file and a warning line. The dialog does no auditing itself. FormCreate
 * hands it a callback for that and the browser window to centre over; ShowAudit displays a
 * finished audit and remembers its game number and files. Rescan sends that number through the
 * callback and shows the result the same way, while the clipboard text is built from the
 * remembered files, so both follow the latest audit shown.
 */
#include "catalogue/ui/rom_info_dialog.h"

#include "catalogue/ui/read_only_field.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornel {

namespace {

const QColor kNotFoundRow(160, 160, 160);
const QColor kProblemRow(255, 0, 0);

// The label and the field were created as children of the dialog; adding them to the box's layout
// makes the box their parent.
QGroupBox* MakeSetBox(QWidget* parent, const QString& caption, QLabel* name, QLineEdit* path) {
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    layout->addWidget(name);
    layout->addWidget(path);
    return box;
}

} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("ROM Information"));

    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    Edit1 = MakeReadOnlyField(this, "Edit1");
    lblParentName = new QLabel(this);
    lblParentName->setObjectName(QStringLiteral("lblParentName"));
    Edit2 = MakeReadOnlyField(this, "Edit2");

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // With equal heights promised, the tree need not measure each row.
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size (Bytes)"), QStringLiteral("CRC32"), QStringLiteral("Status")});
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setSectionsMovable(false);
    // The widths add up to 405. The dialog opens 439 wide with margins of 8 on both sides, which
    // leaves 423, so all four columns fit beside the list's frame.
    const int widths[] = {80, 75, 75, 175};
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Qt builds the context menu from the actions added to the list, so no handler is needed.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Tooltip events go to the viewport, not to the tree widget, so the filter sits there.
    ListView1->viewport()->installEventFilter(this);
    auto* Copytoclipboard1 = new QAction(QStringLiteral("Copy result to clipboard"), ListView1);
    Copytoclipboard1->setObjectName(QStringLiteral("Copytoclipboard1"));
    ListView1->addAction(Copytoclipboard1);
    // The text is built when the action is triggered, so it matches the audit shown at that time.
    connect(Copytoclipboard1, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(ResultText()); });

    lblWarn = new QLabel(this);
    lblWarn->setObjectName(QStringLiteral("lblWarn"));
    QPalette warnPalette = lblWarn->palette();
    warnPalette.setColor(QPalette::WindowText, Qt::red);
    lblWarn->setPalette(warnPalette);
    QFont warnFont = lblWarn->font();
    warnFont.setBold(true);
    lblWarn->setFont(warnFont);

    btnRescan = new QPushButton(QStringLiteral("&Rescan"), this);
    btnRescan->setObjectName(QStringLiteral("btnRescan"));
    // Enter keeps pressing OK even while Rescan has the focus.
    btnRescan->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(btnRescan, &QPushButton::clicked, this, &TForm5::btnRescanClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(MakeSetBox(this, QStringLiteral("Main ROM"), lblFileName, Edit1));
    boxes->addWidget(MakeSetBox(this, QStringLiteral("Parent"), lblParentName, Edit2));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblWarn, 1);
    buttons->addWidget(btnRescan);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(boxes);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    resize(439, 307);
}

// Until this has run, Rescan has no auditor to call and does nothing. A null browser is allowed
// and leaves the dialog where it is.
void TForm5::FormCreate(Auditor auditor, QWidget* browser) {
    auditor_ = std::move(auditor);
    browser_ = browser;
    CentreOverBrowser();
}

void TForm5::CentreOverBrowser() {
    if (!browser_)
        return;
    const QRect over = browser_->geometry();
    // Half the difference in size goes to each side: over a browser at left 100 and 750 wide, a
    // dialog 439 wide goes to 100 + 311 / 2 = 255. If the dialog is the larger one, the offset is
    // negative and it overhangs both sides.
    move(over.left() + (over.width() - width()) / 2, over.top() + (over.height() - height()) / 2);
}

void TForm5::ShowAudit(const RomAudit& audit) {
    lastAuditedGame_ = audit.Game;
    files_ = audit.Files;
    lblFileName->setText(audit.RomName);
    Edit1->setText(audit.MainPathText);
    // setText leaves the cursor at the end, which would scroll a long path to its tail; position 0
    // shows its beginning.
    Edit1->setCursorPosition(0);
    lblParentName->setText(audit.ParentLabel);
    Edit2->setText(audit.ParentPathText);
    Edit2->setCursorPosition(0);
    lblWarn->setText(audit.Warning);
    ListView1->clear();
    for (const TRomInfo& file : audit.Files) {
        // Passing the tree as parent appends the row and gives the tree ownership; clear() above
        // deletes the rows of the previous audit.
        auto* row = new QTreeWidgetItem(ListView1, AuditRowTexts(file));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // "Not found" is tested first because it does not contain "OK" either and would otherwise
        // turn red. A status with "OK" in it gets an invalid colour, which leaves the row in the
        // normal text colour.
        const QColor colour = file.StatusText == QStringLiteral("Not found")    ? kNotFoundRow
                              : !file.StatusText.contains(QStringLiteral("OK")) ? kProblemRow
                                                                                : QColor();
        if (colour.isValid()) {
            for (int column = 0; column < 4; ++column)
                row->setForeground(column, colour);
        }
    }
}

void TForm5::ShowModal() {
    exec();
}

void TForm5::showEvent(QShowEvent* event) {
    // Centres again only if the browser is now on another screen; on the same screen the dialog
    // stays where the user left it.
    if (browser_ && browser_->screen() != screen())
        CentreOverBrowser();
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // OK takes the focus, not the first path field, which would show its
    // whole text selected.
    BitBtn1->setFocus();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport() && event->type() == QEvent::ToolTip) {
        ShowNameTip(static_cast<QHelpEvent*>(event));
        // Returning true ends the event here, so the tree does not show a tooltip of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A file name cut by the narrow "Name" column shows in full as a tooltip.
void TForm5::ShowNameTip(const QHelpEvent* help) {
    const QModelIndex index = ListView1->indexAt(help->pos());
    const QString name = index.isValid() && index.column() == 0 ? index.data().toString() : QString();
    // Approximates the space the style leaves on each side of a cell's text. With a margin of 3, a
    // name 70 wide needs 76 and fits the 80 of the column, while one 75 wide needs 81 and gets the
    // tip.
    const int textMargin = ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1;
    const QRect cell = ListView1->visualRect(index);
    if (name.isEmpty() || ListView1->fontMetrics().horizontalAdvance(name) + 2 * textMargin <= cell.width()) {
        QToolTip::hideText();
        return;
    }
    // Given the cell's rectangle, Qt hides the tip once the mouse leaves that cell.
    QToolTip::showText(help->globalPos(), name, ListView1->viewport(), cell);
}

QString TForm5::ResultText() const {
    return AuditClipboardText(files_);
}

void TForm5::btnRescanClick() {
    // A negative game number means there is no audit to repeat.
    if (auditor_ && lastAuditedGame_ >= 0)
        ShowAudit(auditor_(lastAuditedGame_));
}

} // namespace vornel
