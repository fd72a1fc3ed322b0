// TForm3's controls, actions and connections.
#include "catalogue/ui/browser_list_view.h"
#include "catalogue/ui/browser_table_model.h"
#include "catalogue/ui/read_only_field.h"
#include "catalogue/ui/rom_browser_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vornel {

namespace {

// The parent owns the box, as it does the other widgets made here. The width is in pixels; rows
// caps how many entries show at once, and a longer list scrolls.
QComboBox* MakeDropDown(QWidget* parent, const char* name, int width, int rows) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(width);
    box->setMaxVisibleItems(rows);
    // Styles that open the list as a popup menu over the box (Fusion among
    // them) ignore the row count and show every item, which for the system
    // list covers the screen; the plain drop-down keeps to the count.
    box->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    box->setEditable(false);
    return box;
}

// Buttons in a dialog are auto-default unless told otherwise and then take over Enter when they
// have the focus. With that off, Enter on a button such as Rescan still goes to the dialog's
// default button, OK.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The magnifier left of the search box.
QPixmap SearchIcon() {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 80, 80), 1.6));
    // The lens spans 2.5 to 10.5 both ways, so its centre is 6.5 and its radius 4. Its rim reaches
    // about 9.3 on the diagonal, where the handle takes over at 10 and runs to 14; the round cap
    // adds 1.2 and still fits into 16 pixels.
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.setPen(QPen(QColor(80, 80, 80), 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return pixmap;
}

// Makes an action that is reachable by its shortcut wherever the focus is in the window. An empty
// key sequence, the default, leaves the action without a shortcut, so it needs a menu to be
// reached.
QAction* MakeAction(QWidget* parent, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget; having the widget as its parent
    // object is not enough.
    parent->addAction(action);
    return action;
}

} // namespace

// Builds the widget tree and the layouts but connects no signals. context_ and view_ must be set
// beforehand: the header takes the sort history from the settings, and the model and the list are
// both built on *view_. ConnectControls relies on the widgets made here.
void TForm3::CreateControls() {
    setMinimumSize(750, 300);
    auto* tabs = new QTabWidget(this);
    tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 120px; }"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Rom Browser"));

    cmbChip = MakeDropDown(page, "cmbChip", 120, 12);
    cmbMaker = MakeDropDown(page, "cmbMaker", 192, 12);
    cmbSystem = MakeDropDown(page, "cmbSystem", 205, 15);
    auto* searchIcon = new QLabel(page);
    searchIcon->setPixmap(SearchIcon());
    edtSearch = new QLineEdit(page);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // QLineEdit applies this limit to text set by code as well as to typing, so code that puts in
    // a longer text has to raise it first.
    edtSearch->setMaxLength(kSearchTypingLimit);
    edtSearch->setFixedWidth(150);
    QPalette searchPalette = edtSearch->palette();
    searchPalette.setColor(QPalette::Base, QColor(238, 238, 238));
    edtSearch->setPalette(searchPalette);
    btnResetSearch = new QToolButton(page);
    btnResetSearch->setObjectName(QStringLiteral("btnResetSearch"));
    btnResetSearch->setAutoRaise(true);
    btnResetSearch->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    btnResetSearch->setToolTip(QStringLiteral("Reset filters and search"));
    // A click on the button leaves the keyboard focus where it was, and Tab passes it by.
    btnResetSearch->setFocusPolicy(Qt::NoFocus);
    auto* filterRow = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which keeps the filters at the right
    // edge.
    filterRow->addStretch(1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmbChip, cmbMaker, cmbSystem, searchIcon, edtSearch, btnResetSearch})
        filterRow->addWidget(control);

    model_ = new BrowserTableModel(*view_, this);
    ListView1 = new BrowserListView(*view_, page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The header is replaced before it is configured, since the settings further down apply to
    // whichever header the table has at that moment. A plain QHeaderView starts with its sections
    // neither movable nor clickable, so both are switched on below; without clickable sections no
    // sectionClicked signal would reach the sorting.
    ListView1->setHorizontalHeader(new BrowserHeader(context_->settings.SortHistory, ListView1));
    // Setting the model also creates the selection model to which ConnectControls attaches.
    // Setting a model again later would replace that selection model and leave those connections
    // on the old one.
    ListView1->setModel(model_);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(false);
    ListView1->setWordWrap(false);
    // Tab moves on to the next control instead of walking through the cells.
    ListView1->setTabKeyNavigation(false);
    ListView1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are as high as a line of text plus 4 pixels. The Fixed mode above keeps the user and
    // the contents from changing that.
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->horizontalHeader()->setSectionsMovable(true);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    // With this policy a right click is only reported by a signal, here for the header and below
    // for the list; ConnectControls opens the menus.
    ListView1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible without the focus.
    QPalette listPalette = ListView1->palette();
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Active, QPalette::Highlight));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Active, QPalette::HighlightedText));
    ListView1->setPalette(listPalette);

    gbxInfo = new QGroupBox(QStringLiteral("Game Info"), page);
    gbxInfo->setObjectName(QStringLiteral("gbxInfo"));
    QFont captionFont = gbxInfo->font();
    captionFont.setBold(true);
    gbxInfo->setFont(captionFont);
    edtDesc = MakeReadOnlyField(gbxInfo, "edtDesc", QStringLiteral("--"));
    edtManu = MakeReadOnlyField(gbxInfo, "edtManu", QStringLiteral("--"));
    edtSystem = MakeReadOnlyField(gbxInfo, "edtSystem", QStringLiteral("--"));
    edtHard = MakeReadOnlyField(gbxInfo, "edtHard", QStringLiteral("--"));
    auto* systemLabel = new QLabel(QStringLiteral("System:"), gbxInfo);
    auto* hardwareLabel = new QLabel(QStringLiteral("Hardware:"), gbxInfo);
    // Only the caption is bold. The weight is set explicitly: a font that
    // sets nothing (as the window's own inherited one) would leave the
    // children on the box's bold font.
    QFont contentFont = captionFont;
    contentFont.setBold(false);
    for (QWidget* child :
         std::initializer_list<QWidget*>{edtDesc, edtManu, edtSystem, edtHard, systemLabel, hardwareLabel})
        child->setFont(contentFont);
    auto* infoGrid = new QGridLayout(gbxInfo);
    infoGrid->setContentsMargins(8, 4, 8, 6);
    infoGrid->setVerticalSpacing(2);
    // The grid has two rows and three columns: description over manufacturer, the two labels, then
    // their values. Columns 0 and 2 share the spare width equally, and the labels keep their
    // natural width.
    infoGrid->addWidget(edtDesc, 0, 0);
    infoGrid->addWidget(edtManu, 1, 0);
    infoGrid->addWidget(systemLabel, 0, 1);
    infoGrid->addWidget(hardwareLabel, 1, 1);
    infoGrid->addWidget(edtSystem, 0, 2);
    infoGrid->addWidget(edtHard, 1, 2);
    infoGrid->setColumnStretch(0, 1);
    infoGrid->setColumnStretch(2, 1);
    // Events for these fields pass through TForm3::eventFilter before the fields get them.
    for (QLineEdit* field : {edtDesc, edtManu, edtSystem, edtHard})
        field->installEventFilter(this);

    lblShow = new QLabel(QStringLiteral("Show"), page);
    lblShow->setObjectName(QStringLiteral("lblShow"));
    ComboBox3 = MakeDropDown(page, "ComboBox3", 150, 3);
    // The order is part of the settings: the chosen index is stored as AvailabilityFilter, so 0 is
    // all sets, 1 the available ones and 2 the bad or missing ones. Moving an entry would change
    // the meaning of a stored value.
    ComboBox3->addItems(
        {QStringLiteral("All Sets"), QStringLiteral("Available Sets Only"), QStringLiteral("Bad/Missing Sets Only")});
    btnOptions = MakeButton(page, "btnOptions", QStringLiteral("&Options..."));
    btnRescan = MakeButton(page, "btnRescan", QStringLiteral("&Rescan"));
    btnImport = MakeButton(page, "btnImport", QStringLiteral("&Import..."));
    btnImport->setToolTip(QStringLiteral("Add the music packs of a folder to the games"));
    btnAudit = MakeButton(page, "btnAudit", QStringLiteral("&Audit..."));
    btnOK = MakeButton(page, "btnOK", QStringLiteral("OK"));
    // OK gets back what MakeButton switched off, which makes it the button that Enter presses.
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    btnCancel = MakeButton(page, "btnCancel", QStringLiteral("Cancel"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(lblShow);
    buttonRow->addWidget(ComboBox3);
    buttonRow->addStretch(1);
    for (QPushButton* button : {btnOptions, btnRescan, btnImport, btnAudit, btnOK, btnCancel})
        buttonRow->addWidget(button);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    pageLayout->addLayout(filterRow);
    // The list alone has a stretch factor, so it takes the extra height when the dialog grows.
    pageLayout->addWidget(ListView1, 1);
    pageLayout->addWidget(gbxInfo);
    pageLayout->addLayout(buttonRow);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusCount_ = new QLabel(StatusBar1);
    statusCount_->setObjectName(QStringLiteral("StatusPanel0"));
    statusCount_->setAlignment(Qt::AlignCenter);
    statusCount_->setFixedWidth(100);
    statusProgress_ = new QLabel(StatusBar1);
    statusProgress_->setObjectName(QStringLiteral("StatusPanel1"));
    statusProgress_->setAlignment(Qt::AlignCenter);
    statusProgress_->setFixedWidth(130);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // Held to the height of a text panel, the bar does not make the status bar taller.
    ProgressBar1->setMaximumHeight(statusCount_->sizeHint().height());
    ProgressBar1->setValue(0);
    auto* lastPanel = new QWidget(StatusBar1);
    lastPanel->setFixedWidth(18);
    StatusBar1->addWidget(statusCount_);
    StatusBar1->addWidget(statusProgress_);
    StatusBar1->addWidget(ProgressBar1, 1); // panel 2 takes what the other panels leave
    StatusBar1->addWidget(lastPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs, 1);
    layout->addWidget(StatusBar1);
    ClearInfoBox();
}

// Creates the actions and the list's popup menu. Those without a caption are left out of the menu
// and work by key only. A focused, editable QLineEdit normally claims Backspace and Delete for
// editing before window shortcuts get them, which lets the search box share these keys with the
// actions.
void TForm3::CreateActions() {
    actSetFocusToSearch = MakeAction(this, "actSetFocusToSearch", QString(), QKeySequence(Qt::Key_Backspace));
    actResetSearch = MakeAction(this, "actResetSearch", QString(), QKeySequence(Qt::Key_Delete));
    actAddFilterSystem = MakeAction(this, "actAddFilterSystem", QStringLiteral("&Filter by System"));
    actHidden = MakeAction(this, "actHidden", QString(), QKeySequence(Qt::Key_F1));
    actResetPlayCount = MakeAction(this, "actResetPlayCount", QStringLiteral("&Reset Play Count"));
    actAuditRom = MakeAction(this, "actAuditRom", QStringLiteral("&Audit ROM set..."));
    // The menu shows the same action objects that the dialog holds, so enabling or disabling an
    // action shows in the menu at once.
    popupMenu_ = new QMenu(this);
    popupMenu_->addAction(actAuditRom);
    popupMenu_->addAction(actAddFilterSystem);
    popupMenu_->addAction(actResetPlayCount);
}

// Runs after CreateControls and CreateActions, whose objects it connects. The lambdas keep using
// context_ and its settings for as long as the dialog lives, so neither may be replaced
// afterwards.
void TForm3::ConnectControls() {
    Settings& settings = context_->settings;
    connect(btnOK, &QPushButton::clicked, this, &TForm3::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TForm3::reject);
    connect(btnAudit, &QPushButton::clicked, this, [this] { AuditFocusedRom(true); });
    connect(btnRescan, &QPushButton::clicked, this, &TForm3::btnRescanClick);
    connect(btnImport, &QPushButton::clicked, this, &TForm3::btnImportClick);
    connect(btnOptions, &QPushButton::clicked, this, &TForm3::btnOptionsClick);
    connect(btnResetSearch, &QToolButton::clicked, this, &TForm3::actResetSearchExecute);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm3::ListView1DblClick);
    // The selection and the current row can change separately, so both signals are connected: the
    // first leads to ListView1SelectItem, the second to UpdateActions.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm3::ListView1SelectItem);
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm3::UpdateActions);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (rescanning_)
            return;
        // The actions are brought up to date just before the menu opens, so that their state fits
        // the present row.
        UpdateActions();
        // A scroll area reports the position relative to its viewport, not to its outer frame, so
        // the viewport does the mapping. popup returns at once, which is fine because the menu is
        // a member and outlives this call.
        popupMenu_->popup(ListView1->viewport()->mapToGlobal(position));
    });
    QHeaderView* header = ListView1->horizontalHeader();
    // During a rescan only Cancel acts: the header neither sorts nor offers
    // its menu.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (rescanning_)
            return;
        // The click first changes the sort history in the settings, then the list is rebuilt. The
        // header was given the same history when it was made, so it is repainted last.
        SortByColumn(context_->settings.SortHistory, column);
        UpdateListView();
        ListView1->horizontalHeader()->viewport()->update();
    });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& position) {
        if (rescanning_)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Reset listview arrangement"), this, &TForm3::ResetListviewArrangement);
        // exec blocks until the menu closes, so the menu can be a local object.
        menu.exec(header->mapToGlobal(position));
    });

    // The activated signal comes only from a choice by the user. Clearing and refilling the boxes
    // in code, as CatalogueRebuilt does, therefore does not overwrite the stored filters.
    // Capturing settings by reference binds to the Settings object itself, so it stays valid after
    // this method returns.
    connect(cmbChip, &QComboBox::activated, this,
            [this, &settings] { FilterBoxActivated(cmbChip, settings.ChipFilter); });
    connect(cmbMaker, &QComboBox::activated, this,
            [this, &settings] { FilterBoxActivated(cmbMaker, settings.MakerFilter); });
    connect(cmbSystem, &QComboBox::activated, this,
            [this, &settings] { FilterBoxActivated(cmbSystem, settings.SystemFilter); });
    connect(ComboBox3, &QComboBox::activated, this, [this, &settings](int index) {
        settings.AvailabilityFilter = index;
        UpdateListView();
    });
    connect(edtSearch, &QLineEdit::textEdited, this, &TForm3::SearchTextEdited);
    // Unlike textEdited, this signal also comes when code sets the text; suppressSearch_ lets code
    // do so without starting a search. Starting a running timer begins its interval again, so
    // while keys come faster than that interval the timer does not run out, and the search waits
    // for a pause in typing.
    connect(edtSearch, &QLineEdit::textChanged, this, [this] {
        if (!suppressSearch_)
            Timer1.start();
    });
    edtSearch->installEventFilter(this);

    // The shortcut stays live while SetBusy has the search box disabled, hence the check.
    connect(actSetFocusToSearch, &QAction::triggered, this, [this] {
        if (edtSearch->isEnabled())
            edtSearch->setFocus();
    });
    // SetBusy disables controls, not actions, so Delete still arrives during a rescan and has to
    // be turned away here. The same holds for the guarded actions below.
    connect(actResetSearch, &QAction::triggered, this, [this] {
        if (!rescanning_)
            actResetSearchExecute();
    });
    connect(actAddFilterSystem, &QAction::triggered, this, [this] {
        if (!rescanning_)
            actAddFilterSystemExecute();
    });
    connect(actHidden, &QAction::triggered, this, [this] {
        if (!rescanning_)
            actHiddenExecute();
    });
    connect(actResetPlayCount, &QAction::triggered, this, &TForm3::actResetPlayCountExecute);
    // The menu passes false for raiseInfo where the Audit button passes true.
    connect(actAuditRom, &QAction::triggered, this, [this] {
        if (!rescanning_)
            AuditFocusedRom(false);
    });
}

} // namespace vornel
