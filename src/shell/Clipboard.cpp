/*
 * Writes text to the system clipboard and builds a matching tool button, whose icon is painted in
 * code instead of loaded from a file. clipboardButton takes its icon from clipboardIcon, which
 * collects one pixmap per size from clipboardPixmap.
 */
#include "shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace veilpost {
namespace {

// Drawn on a 16-unit grid, so every size looks the same.
QPixmap clipboardPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2, so the board's 11-unit width covers 22 pixels.
    painter.scale(size / 16.0, size / 16.0);

    painter.setPen(QPen(QColor(92, 58, 28), 0.8));
    painter.setBrush(QColor(176, 122, 64));
    painter.drawRoundedRect(QRectF(2.5, 2.0, 11.0, 13.5), 1.5, 1.5);

    painter.setPen(QPen(QColor(150, 150, 150), 0.6));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.0, 4.0, 8.0, 10.0));
    painter.setPen(QPen(QColor(90, 110, 160), 0.8));
    for (double y : {6.5, 8.5, 10.5})
        painter.drawLine(QPointF(5.2, y), QPointF(10.8, y));
    painter.drawLine(QPointF(5.2, 12.5), QPointF(8.6, 12.5));

    // Painted last, because the clip reaches down to 4.2 and overlaps the sheet, which starts at
    // 4.0.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(5.5, 0.8, 5.0, 3.4), 1.0, 1.0);
    painter.setPen(QPen(QColor(80, 80, 80), 0.7));
    painter.setBrush(QColor(200, 200, 205));
    painter.drawPath(clip);
    return pixmap;
}

} // namespace

void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    clipboard->clear();
    clipboard->setText(text);
}

QIcon clipboardIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(clipboardPixmap(size));
    return icon;
}

QToolButton* clipboardButton(const char* name, const QString& toolTip) {
    // Has no parent yet; the caller must place it in a layout or parent that takes ownership.
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setIcon(clipboardIcon());
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    // The Tab key reaches the button, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace veilpost
