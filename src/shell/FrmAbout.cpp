/*
 * Builds the about box from plain labels and one button, and paints its background by hand. The
 * link is an ordinary label: the constructor installs the window as its event filter, and
 * eventFilter turns pointer, focus and key events into colour changes or a call of openHomepage.
 * Two places decide the link's colour, eventFilter for events on the label and mouseMoveEvent for
 * moves that reach the window, and both go through setLinkColour. The constructor's margins and
 * picture size have to agree with the fixed positions in paintEvent, which draws the product's
 * name beside the picture.
 */
#include "shell/FrmAbout.h"

#include "Version.h"
#include "shell/DialogParts.h"
#include "shell/ProgramIcon.h"
#include "shell/Prompter.h"
#include "shell/QtText.h"
#include "shell/ShellTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QUrl>
#include <QVBoxLayout>

namespace veilpost {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kLinkHover(0, 255, 0);
// String table ids of the two lines that are hidden when empty, and of the link's tooltip.
constexpr int kFreewareText = 101, kDonateText = 102, kVisitHomepageText = 103;

// The widget's own palette is copied and changed in one role, so its other colours stay as they
// are.
void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// White text on the background.
QLabel* whiteLabel(const char* name, const QString& text, Qt::Alignment alignment) {
    auto* label = named(new QLabel(text), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(*label, kWhite);
    return label;
}

// Enter or Space on the focused link opens it, as they press a focused button.
bool isActivationKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
           event.key() == Qt::Key_Space;
}

QFrame* whiteLine(const char* name) {
    auto* line = named(new QFrame, name);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // With no frame shape, the rule is simply a widget one pixel high, filled with its Window
    // colour.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kWhite);
    line->setPalette(palette);
    return line;
}

} // namespace

// The numbers go in without padding: 1, 0 and 8 give "1.08", and 1, 2 and 13 give "1.213".
QString aboutVersionText(int major, int minor, int revision) {
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

FrmAbout::FrmAbout(const StringTable& strings, Prompter& prompter, UrlOpener openUrl,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_strings(strings),
      m_prompter(prompter), m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not reset the link as the pointer passes.
    setMouseTracking(true);
    setFixedSize(400, 250);

    auto* image = named(new QLabel, "Image1");
    image->setPixmap(programPixmap(48));
    image->setFixedSize(48, 48);
    image->setAttribute(Qt::WA_TranslucentBackground);

    auto* version =
        whiteLabel("lblVersion", aboutVersionText(kVersionMajor, kVersionMinor, kVersionRevision),
                   Qt::AlignRight | Qt::AlignTop);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(image, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(version, 0, Qt::AlignTop);

    auto* freeware =
        whiteLabel("lblFreeware", qtText(strings.text(kFreewareText)), Qt::AlignCenter);
    auto* donate = whiteLabel("lblDonate", qtText(strings.text(kDonateText)), Qt::AlignCenter);
    auto* copyright =
        whiteLabel("Label1", QStringLiteral("\u00A9 2026 Veilpost developers"), Qt::AlignCenter);

    m_link = whiteLabel("lblInternet", QLatin1String(kHomepage), Qt::AlignLeft | Qt::AlignVCenter);
    m_link->setToolTip(qtText(strings.text(kVisitHomepageText)));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setMouseTracking(true);
    QFont underlined = m_link->font();
    underlined.setUnderline(true);
    m_link->setFont(underlined);
    // The window sees the label's events before the label does, which lets a plain QLabel act as a
    // link without a class of its own.
    m_link->installEventFilter(this);
    m_link->setFocusPolicy(Qt::TabFocus); // Tab reaches it, Enter opens it

    auto* ok = named(new QPushButton(QStringLiteral("&OK")), "cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_link); // only the address itself is the link
    bottom->addStretch(1);
    bottom->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(freeware);
    layout->addWidget(donate);
    layout->addWidget(whiteLine("Line1"));
    layout->addWidget(copyright);
    layout->addWidget(whiteLine("Line2"));
    layout->addStretch(1);
    layout->addLayout(bottom);
    // An empty text takes no room, so the box keeps its shape.
    for (QLabel* label : {freeware, donate})
        label->setVisible(!label->text().isEmpty());
    // The focus starts on the button, so the link is not shown green before the user reaches it.
    ok->setFocus();
}

// Returning true ends an event here; after a break it goes on to the base class and then to the
// label, so Qt's own handling of enter, leave and focus still takes place.
bool FrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link) {
        switch (event->type()) {
        case QEvent::Enter:
            setLinkColour(kLinkHover);
            break;
        case QEvent::MouseMove:
            // Kept from the window, whose own moves turn the link white again.
            setLinkColour(kLinkHover);
            return true;
        case QEvent::Leave:
        case QEvent::FocusOut:
            // The resting colour depends on the focus, so a link the pointer leaves stays green
            // while it still has the focus.
            setLinkColour(restingLinkColour());
            break;
        case QEvent::FocusIn:
            setLinkColour(kLinkHover);
            break;
        case QEvent::MouseButtonRelease:
            // Only the left button opens the homepage, but a release of any button is consumed.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) openHomepage();
            return true;
        case QEvent::KeyPress:
            if (isActivationKey(*static_cast<QKeyEvent*>(event))) {
                openHomepage();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves over the link do not arrive here, because eventFilter consumes them; a move that does
// arrive puts the link back to its resting colour.
void FrmAbout::mouseMoveEvent(QMouseEvent* event) {
    setLinkColour(restingLinkColour());
    QDialog::mouseMoveEvent(event);
}

QColor FrmAbout::restingLinkColour() const {
    return m_link->hasFocus() ? kLinkHover : kWhite;
}

void FrmAbout::setLinkColour(const QColor& colour) {
    // Moves come in quick succession, so the palette is set only when the colour really changes,
    // which spares needless repaints.
    if (m_link->palette().color(QPalette::WindowText) != colour) setTextColour(*m_link, colour);
}

void FrmAbout::openHomepage() {
    // A missing opener is treated like a browser that does not start; the test comes first so that
    // an empty function is not called.
    if (!m_openUrl || !m_openUrl(QUrl(QLatin1String(kHomepage))))
        m_prompter.stop(this, qtText(m_strings.text(str::Error)),
                        shellText(m_strings.language(), ShellText::BrowserMissingForHomepage,
                                  QLatin1String(kHomepage)));
}

// Paints from back to front: gradient, glow, "@", name, frame line. The child widgets are drawn on
// top afterwards, and their translucent backgrounds let this picture show through.
void FrmAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, QColor(16, 42, 82));
    sky.setColorAt(0.6, QColor(24, 88, 132));
    sky.setColorAt(1, QColor(30, 120, 140));
    painter.fillRect(area, sky);

    // A soft glow behind the picture and a large faint "@" on the right.
    QRadialGradient glow(QPointF(40, 40), 120);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(area, glow);
    QFont mark = font();
    // At the fixed height of 250 this gives letters of 225 pixels.
    mark.setPixelSize(int(area.height() * 0.9));
    mark.setBold(true);
    painter.setFont(mark);
    painter.setPen(QColor(255, 255, 255, 18));
    // Moving the left edge by 0.45 of the width 400 leaves the strip from 180 to 400, so the "@"
    // is centred at 290.
    painter.drawText(area.adjusted(area.width() * 0.45, 0, 0, 0), Qt::AlignCenter,
                     QStringLiteral("@"));

    // The product's name beside the picture, drawn into the background like the "@".
    QFont name = font();
    name.setPixelSize(26);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(kWhite);
    // The left edge 76 is the margin 16, the picture's 48 and a gap of 12; top 16 and height 48
    // match the picture's. The width 400 - 150 = 250 ends the name at 326 and leaves room for the
    // version on the right. A change to the layout's margins or the picture's size has to be
    // repeated here.
    painter.drawText(QRectF(76, 16, area.width() - 150, 48), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Veilpost"));

    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the middle of the one-pixel pen on pixel centres; on the edge
    // itself, antialiasing would spread the line over two pixels.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace veilpost
