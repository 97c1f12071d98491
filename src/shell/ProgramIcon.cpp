/*
 * Paints the program's icon in code, without an image file. programPixmap draws from back to
 * front, so the order of its steps decides what covers what. programIcon calls it once per size,
 * which draws each pixmap at its own resolution.
 */
#include "shell/ProgramIcon.h"

#include <QFont>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace veilpost {

QPixmap programPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, which would show outside the tile's round corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // At size 32 the factor is 0.5; dividing by an integer 64 would give 0.
    painter.scale(size / 64.0, size / 64.0); // drawn on a 64-unit grid

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(64, 140, 220));
    tile.setColorAt(1, QColor(20, 70, 150));
    painter.setPen(QPen(QColor(12, 40, 90), 1.5));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    const QRectF envelope(10, 18, 44, 30);
    painter.setPen(QPen(QColor(40, 60, 90), 1.5));
    painter.setBrush(QColor(250, 250, 245));
    painter.drawRoundedRect(envelope, 2.5, 2.5);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft());
    // The flap's tip is at (32, 35), which is also the centre of the seal and of the text's
    // rectangle; move all three together.
    flap.lineTo(envelope.center().x(), envelope.top() + 17);
    flap.lineTo(envelope.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);

    // The seal: the start of every character reference.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QPointF(envelope.center().x(), envelope.top() + 17), 9.5, 9.5);
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(envelope.center().x() - 10, envelope.top() + 7, 20, 20),
                     Qt::AlignCenter, QStringLiteral("&#"));
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(programPixmap(size));
    return icon;
}

} // namespace veilpost
