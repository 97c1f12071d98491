/*
 * Creates the controls of the main window, arranges them in nested layouts and records them in a
 * MainWindowUi. buildMainWindowLayout calls one builder for each frame and one for the bottom row;
 * a builder stores its controls in the struct and returns the piece to be placed in the grid. Most
 * widgets are created without a parent and get one from the layout they are put in, so Qt deletes
 * them with the window. The tab order comes last, since it needs all the controls to exist within
 * the same window.
 */
#include "shell/MainWindowLayout.h"

#include "shell/DialogParts.h"
#include "shell/ReportListView.h"
#include "shell/SelectedTabStop.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace veilpost {
namespace {

// The option buttons by index, as they stand from left to right.
constexpr std::array<int, 3> kScrambleMethodsLeftToRight = {1, 0, 2};
// By the meanings given in MainWindowUi this reads eMail addresses, URLs, Both, and the array
// above reads Hexdecimal, Decimal, Mixed. The arrays change positions only; a button's index and
// group id stay the same.
constexpr std::array<int, 3> kSearchForLeftToRight = {2, 0, 1};

QPushButton* button(const char* name) {
    auto* created = named(new QPushButton, name);
    created->setAutoDefault(true); // Enter on a focused button clicks that button
    return created;
}

// A label for changing texts (a path, a link target): it never widens the window and keeps
// its line when empty.
QLabel* statusLabel(const char* name) {
    auto* label = named(new QLabel, name);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setMinimumHeight(label->fontMetrics().height());
    // Without this, QLabel guesses the format, and a tag such as <a href="..."> could be rendered
    // as rich text instead of being shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QProgressBar* progressBar(const char* name) {
    auto* bar = named(new QProgressBar, name);
    bar->setTextVisible(false);
    // A range of 0 to 0 would make Qt show a busy indicator; 0 to 1 with value 0 is an empty bar
    // until a run sets its own limits.
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

void buildOptionButtons(std::array<QRadioButton*, 3>& buttons, QButtonGroup*& group,
                        const char* name, QWidget& owner) {
    // A button group is no widget and gets no parent from a layout, so the owner is passed in to
    // delete it.
    group = named(new QButtonGroup(&owner), name);
    for (int index = 0; index < 3; ++index) {
        // The name and the index make the object name: "optSearchFor" and 2 give "optSearchFor2".
        const QByteArray objectName = QByteArray(name) + QByteArray::number(index);
        buttons[index] = named(new QRadioButton, objectName.constData());
        // The id equals the array index, so the group's checkedId() can be used as the index
        // directly.
        group->addButton(buttons[index], index);
    }
    keepTabStopOnSelected(*group);
}

QGroupBox* filesFrame(MainWindowUi& ui) {
    ui.fraFilesToSearch = named(new QGroupBox, "fraFilesToSearch");
    ui.lvwFiles = named(new ReportListView, "lvwFiles");
    ui.lvwFiles->setAcceptsFileDrops(true);
    ui.lvwFiles->header()->setStretchLastSection(true);
    ui.lvwFiles->setMinimumSize(260, 160);
    ui.cmdRemoveAll = button("cmdRemoveAll");
    ui.cmdRemove = button("cmdRemove");
    ui.cmdAddFile = button("cmdAddFile");

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // The stretch in front takes the spare width and keeps the buttons at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(ui.cmdRemoveAll);
    buttons->addWidget(ui.cmdRemove);
    buttons->addWidget(ui.cmdAddFile);
    auto* layout = new QVBoxLayout(ui.fraFilesToSearch);
    // The stretch factor gives the list all the extra height, while the button row keeps its own.
    layout->addWidget(ui.lvwFiles, 1);
    layout->addLayout(buttons);
    return ui.fraFilesToSearch;
}

QGroupBox* optionsFrame(MainWindowUi& ui, QWidget& owner) {
    ui.fraOptions = named(new QGroupBox, "fraOptions");
    buildOptionButtons(ui.optScrambleMethod, ui.optScrambleMethodGroup, "optScrambleMethod", owner);
    auto* layout = new QHBoxLayout(ui.fraOptions);
    for (int index : kScrambleMethodsLeftToRight)
        layout->addWidget(ui.optScrambleMethod[index]);
    layout->addStretch(1);
    // Starts with Mixed. Clicking cannot empty an exclusive group, so checking one button here
    // means that a choice is in force from the start.
    ui.optScrambleMethod[2]->setChecked(true);
    return ui.fraOptions;
}

QGroupBox* searchForFrame(MainWindowUi& ui, QWidget& owner) {
    ui.fraSearchFor = named(new QGroupBox, "fraSearchFor");
    buildOptionButtons(ui.optSearchFor, ui.optSearchForGroup, "optSearchFor", owner);
    // This caption is the same in every language; the captions of the other two buttons are left
    // empty here.
    ui.optSearchFor[0]->setText(QStringLiteral("URLs (http://)"));
    ui.optSearchFor[1]->setChecked(true);
    ui.chkIncludeText = named(new QCheckBox, "chkIncludeText");

    auto* buttons = new QHBoxLayout;
    for (int index : kSearchForLeftToRight)
        buttons->addWidget(ui.optSearchFor[index]);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(ui.fraSearchFor);
    layout->addLayout(buttons);
    layout->addWidget(ui.chkIncludeText);
    // The frame is stretched to match its neighbour in the grid; this takes up the spare height,
    // so the options stay together at the top.
    layout->addStretch(1);
    return ui.fraSearchFor;
}

QGroupBox* replacementsFrame(MainWindowUi& ui) {
    ui.fraReplacements = named(new QGroupBox, "fraReplacements");
    ui.lvwReplacements = named(new ReportListView, "lvwReplacements");
    ui.lvwReplacements->setReportsEnter(true);
    ui.lvwReplacements->setReportsCopy(true);
    ui.lvwReplacements->header()->setStretchLastSection(true);
    ui.lvwReplacements->setMinimumSize(380, 160);
    ui.chkTestModeOnly = named(new QCheckBox, "chkTestModeOnly");

    auto* layout = new QVBoxLayout(ui.fraReplacements);
    layout->addWidget(ui.lvwReplacements, 1);
    layout->addWidget(ui.chkTestModeOnly);
    return ui.fraReplacements;
}

QGroupBox* currentFileFrame(MainWindowUi& ui) {
    ui.fraCurrentFile = named(new QGroupBox, "fraCurrentFile");
    ui.lblCurrentFile = statusLabel("lblCurrentFile");
    ui.prgBar = progressBar("prgBar");
    ui.lblCurrentProcessedTag = named(new QLabel, "lblCurrentProcessedTag");
    // Disabled in its own right as well as through the frame, so enabling the frame alone leaves
    // it grey. runStarted enables it and resetProgressDisplay disables it again.
    ui.lblCurrentProcessedTag->setEnabled(false);
    ui.lblCurrentTag = statusLabel("lblCurrentTag");
    ui.prgBar2 = progressBar("prgBar2");
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(ui.fraCurrentFile);
    layout->addWidget(ui.lblCurrentFile);
    layout->addWidget(ui.prgBar);
    layout->addWidget(separator);
    layout->addWidget(ui.lblCurrentProcessedTag);
    layout->addWidget(ui.lblCurrentTag);
    layout->addWidget(ui.prgBar2);
    layout->addStretch(1);
    // Greys out the labels and bars inside as well, until runStarted enables the frame.
    ui.fraCurrentFile->setEnabled(false);
    return ui.fraCurrentFile;
}

QHBoxLayout* bottomRow(MainWindowUi& ui) {
    ui.cmdHelp = button("cmdHelp");
    ui.cmdAbout = button("cmdAbout");
    ui.cmdExit = button("cmdExit");
    ui.cmdDescramble = button("cmdDescramble");
    // Starts disabled, as does its menu counterpart mnuStartDescramble.
    ui.cmdDescramble->setEnabled(false);
    ui.cmdGo = button("cmdGo");
    ui.cmdGo->setDefault(true);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(ui.cmdHelp);
    row->addWidget(ui.cmdAbout);
    row->addWidget(ui.cmdExit);
    // Separates the row into help, about and exit on the left and the two run buttons on the
    // right.
    row->addStretch(1);
    row->addWidget(ui.cmdDescramble);
    row->addWidget(ui.cmdGo);
    return row;
}

// Tab walks the window as it is read: the left column, the right column, then the bottom row;
// within a row from left to right.
void setReadingTabOrder(const MainWindowUi& ui) {
    std::vector<QWidget*> order = {ui.lvwFiles, ui.cmdRemoveAll, ui.cmdRemove, ui.cmdAddFile};
    // Uses the same arrays as the layout, so a change of the visible order carries over to the Tab
    // key.
    for (int index : kScrambleMethodsLeftToRight)
        order.push_back(ui.optScrambleMethod[index]);
    for (int index : kSearchForLeftToRight)
        order.push_back(ui.optSearchFor[index]);
    order.insert(order.end(), {ui.chkIncludeText, ui.lvwReplacements, ui.chkTestModeOnly,
                               ui.cmdHelp, ui.cmdAbout, ui.cmdExit, ui.cmdDescramble, ui.cmdGo});
    // Each call places the second widget directly after the first, so the chain has to be built
    // from front to back: A to B, then B to C. The 18 controls need 17 calls, hence the start at
    // 1.
    for (std::size_t index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);
}

} // namespace

MainWindowUi buildMainWindowLayout(QMainWindow& window) {
    MainWindowUi ui;
    auto* central = new QWidget(&window);
    central->setObjectName(QStringLiteral("centralWidget"));

    // The option frames share the height of the progress frame beside them, so both columns
    // end on one line.
    auto* optionColumn = new QVBoxLayout;
    optionColumn->setSpacing(8);
    optionColumn->addWidget(optionsFrame(ui, window));
    // With the only stretch factor in this column, the lower frame takes the extra height and the
    // upper one keeps its natural size.
    optionColumn->addWidget(searchForFrame(ui, window), 1);

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(filesFrame(ui), 0, 0);
    grid->addWidget(replacementsFrame(ui), 0, 1);
    grid->addLayout(optionColumn, 1, 0);
    grid->addWidget(currentFileFrame(ui), 1, 1);
    // Spans one row and both columns.
    grid->addLayout(bottomRow(ui), 2, 0, 1, 2);
    // Only the row with the two lists grows when the window gets taller.
    grid->setRowStretch(0, 1);
    // The columns share the width 2 to 3: of 1000 pixels about 400 go left and 600 right, as far
    // as the minimum sizes of the lists allow.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);

    // The window takes ownership of the central widget, and with it of the controls inside.
    window.setCentralWidget(central);
    setReadingTabOrder(ui);
    return ui;
}

} // namespace veilpost
