#include "shell/FrmReplacementDetails.h"

#include "shell/Clipboard.h"
#include "shell/DialogParts.h"
#include "shell/QtText.h"
#include "shell/SelectAllOnFocus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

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

} // namespace

FrmReplacementDetails::FrmReplacementDetails(const StringTable& strings, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmReplacementDetails"));
    setWindowTitle(QStringLiteral("Details")); // the same in every language
    setModal(true);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(4);
    const QString copyTip = qtText(strings.text(str::CopyToClipboard));
    for (int index = 0; index < 3; ++index) {
        const Field& field = kFields[index];
        auto* label = new QLabel(labelText(strings.text(field.captionId)) + u':');
        label->setObjectName(QLatin1String(field.labelName));
        label->setTextFormat(Qt::PlainText);
        QLineEdit* edit = m_fields[index] = new QLineEdit;
        edit->setObjectName(QLatin1String(field.fieldName));
        QPalette buttonFace = edit->palette();
        buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
        edit->setPalette(buttonFace);
        selectAllOnFocus(*edit);

        QToolButton* copy = clipboardButton(
            QStringLiteral("cmdClipboardName%1").arg(index).toLatin1().constData(), copyTip);
        QPalette lightGrey = copy->palette();
        lightGrey.setColor(QPalette::Button, QColor(192, 192, 192));
        copy->setPalette(lightGrey);
        copy->setFixedHeight(edit->sizeHint().height());
        connect(copy, &QToolButton::clicked, this, [edit] { putOnClipboard(edit->text()); });

        edit->setMinimumWidth(480);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(edit, 1);
        row->addWidget(copy);
        if (index > 0) fields->addSpacing(8);
        fields->addWidget(label);
        fields->addLayout(row);
    }

    layoutWithCloseButton(*this, fields, strings);
}

void FrmReplacementDetails::setRow(const QString& file, const QString& oldTag,
                                   const QString& newTag) {
    const std::array<QString, 3> texts = {file, oldTag, newTag};
    for (int index = 0; index < 3; ++index) {
        m_fields[index]->setText(texts[index]);
        m_fields[index]->setCursorPosition(0); // show the start of a long text
    }
}

} // namespace veilpost
