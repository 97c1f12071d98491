#include "shell/FrmReplacementDetails.h"

#include "shell/Clipboard.h"
#include "shell/DialogParts.h"
#include "shell/QtText.h"
#include "shell/SelectAllOnFocus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace veilpost {
namespace {

struct Field {
    const char* labelName;
    const char* fieldName;
    int captionId;
};

constexpr std::array<Field, 3> kFields = {{{"lblFile", "txtFile", str::File},
                                           {"lblOldTag", "txtOldTag", str::OldTag},
                                           {"lblNewTag", "txtNewTag", str::NewTag}}};

constexpr int kFieldWidth = 560;
constexpr int kMostLinesShown = 8;

// A text field that wraps anywhere (addresses have no blanks) and asks for the height of its
// wrapped text, one line at least and kMostLinesShown at most; beyond that it scrolls.
class WrappingField : public QPlainTextEdit {
public:
    WrappingField() {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setTabChangesFocus(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return {kFieldWidth, heightFor(kFieldWidth)}; }
    QSize minimumSizeHint() const override { return {200, heightForLines(1)}; }

    // The height of the text wrapped as the field wraps it at the field width `width`.
    [[nodiscard]] int heightFor(int width) const {
        // Counted as if the scroll bar were there, so that the height found never brings it.
        const qreal lineWidth = width - document()->documentMargin() * 2 - frameWidth() * 2 -
                                contentsMargins().left() - contentsMargins().right() -
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        int lines = 0;
        for (const QString& paragraph : toPlainText().split(u'\n')) {
            QTextLayout layout(paragraph, font());
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                ++lines;
            }
            layout.endLayout();
        }
        return heightForLines(std::clamp(lines, 1, kMostLinesShown));
    }

private:
    [[nodiscard]] int heightForLines(int lines) const {
        const int margins = int(document()->documentMargin()) * 2 + frameWidth() * 2 +
                            contentsMargins().top() + contentsMargins().bottom() + 2;
        return lines * fontMetrics().lineSpacing() + margins;
    }
};

} // namespace

FrmReplacementDetails::FrmReplacementDetails(const StringTable& strings, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmReplacementDetails"));
    setWindowTitle(QStringLiteral("Details")); // the same in every language
    setModal(true);
    setSizeGripEnabled(true);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    const QString copyTip = qtText(strings.text(str::CopyToClipboard));
    for (int index = 0; index < 3; ++index) {
        const Field& field = kFields[index];
        auto* label = new QLabel(labelText(strings.text(field.captionId)) + u':');
        label->setObjectName(QLatin1String(field.labelName));
        label->setTextFormat(Qt::PlainText);
        QPlainTextEdit* edit = m_fields[index] = new WrappingField;
        edit->setObjectName(QLatin1String(field.fieldName));
        QPalette buttonFace = edit->palette();
        buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
        edit->setPalette(buttonFace);
        selectAllOnFocus(*edit);
        edit->installEventFilter(this);

        QToolButton* copy = clipboardButton(
            QStringLiteral("cmdClipboardName%1").arg(index).toLatin1().constData(), copyTip);
        QPalette lightGrey = copy->palette();
        lightGrey.setColor(QPalette::Button, QColor(192, 192, 192));
        copy->setPalette(lightGrey);
        connect(copy, &QToolButton::clicked, this, [edit] { putOnClipboard(edit->toPlainText()); });

        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(edit, 1);
        row->addWidget(copy, 0, Qt::AlignTop);
        if (index > 0) fields->addSpacing(8);
        fields->addWidget(label);
        fields->addLayout(row);
    }

    QVBoxLayout* layout = layoutWithCloseButton(*this, fields, strings);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint); // resizable
}

void FrmReplacementDetails::setRow(const QString& file, const QString& oldTag,
                                   const QString& newTag) {
    const std::array<QString, 3> texts = {file, oldTag, newTag};
    for (int index = 0; index < 3; ++index) {
        m_fields[index]->setPlainText(texts[index]);
        m_fields[index]->moveCursor(QTextCursor::Start); // show the start of a long text
        m_fields[index]->updateGeometry();
    }
    adjustSize();
}

void FrmReplacementDetails::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window may have come out narrower than the fields asked for (a small screen); now
    // that they have their widths, each keeps at least the height its text needs there.
    for (QPlainTextEdit* field : m_fields)
        field->setMinimumHeight(
            static_cast<const WrappingField*>(field)->heightFor(field->width()));
}

bool FrmReplacementDetails::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a field closes the dialog as the default button does; it adds no line.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            std::find(m_fields.begin(), m_fields.end(), watched) != m_fields.end()) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace veilpost
