/*
 * Drives the dialogs that scramble or descramble one string, using real key presses and mouse
 * clicks and reading the result box after each step. The EncodeDialog fixture covers the live
 * result, the clipboard button, focus and tab order on a dialog shown by itself. Further tests
 * cover descrambling, very long texts and the labels in two languages. The last part opens both
 * dialogs from the main window's menu, where they are modal and have to be handled from a callback
 * while they are open.
 */
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "codec/Encoder.h"
#include "codec/ScrambleRandom.h"
#include "shell/FrmDecode.h"
#include "shell/FrmEncode.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace veilpost::testing_support {
namespace {

// Both dialogs call their input box txtOriginal, so this one helper serves the encode and the
// decode tests.
QLineEdit& input(QWidget& dialog) {
    return *child<QLineEdit>(dialog, "txtOriginal");
}

class EncodeDialog : public ::testing::Test {
protected:
    // The window has to be on screen before a test sends it clicks and keys, hence the wait for
    // its exposure.
    EncodeDialog() {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Declared before the dialog because members are initialised in the order of declaration and
    // the dialog is constructed from this table.
    StringTable english{Language::English};
    FrmEncode dialog{english};

    QLineEdit& result() { return *child<QLineEdit>(dialog, "txtEncoded"); }
    // Index 0 is Decimal, 1 Hexdecimal and 2 Mixed. The temporary byte array behind constData()
    // lives until the end of the full expression, which is long enough for the lookup.
    QRadioButton& method(int index) {
        return *child<QRadioButton>(
            dialog, QStringLiteral("optScrambleMethod%1").arg(index).toLatin1().constData());
    }
};

TEST_F(EncodeDialog, TheResultFollowsEveryKeystrokeAndEveryMethodClick) {
    EXPECT_TRUE(method(2).isChecked()) << "Mixed at opening";
    EXPECT_EQ(result().text(), "");

    QTest::mouseClick(&method(0), Qt::LeftButton); // Decimal
    QTest::keyClicks(&input(dialog), "a");
    EXPECT_EQ(result().text(), "&#97;");
    // Nothing is typed here: the click alone must convert the text already in the box, so "a",
    // code 97, changes from &#97; to &#x61;.
    QTest::mouseClick(&method(1), Qt::LeftButton); // Hexdecimal
    EXPECT_EQ(result().text(), "&#x61;");

    QTest::mouseClick(&method(0), Qt::LeftButton);
    input(dialog).clear();
    QTest::keyClicks(&input(dialog), "mailto:");
    EXPECT_EQ(result().text(), "&#109;&#97;&#105;&#108;&#116;&#111;&#58;") << "prefix scrambled";

    input(dialog).selectAll();
    QTest::keyClick(&input(dialog), Qt::Key_Backspace);
    EXPECT_EQ(result().text(), "");
}

TEST_F(EncodeDialog, MixedChoosesPerCharacterAndStaysAFaithfulEncoding) {
    const QString text = QStringLiteral("mailto:someone.with.a.long.name@example.org");
    QTest::keyClicks(&input(dialog), text);
    const QString mixed = result().text();
    // The anchors and the repeated group demand that the whole result consists of references, with
    // no plain character left between them and hex digits in capitals.
    const QRegularExpression references(QStringLiteral("^(&#([0-9]+|x[0-9A-F]+);)+$"));
    EXPECT_TRUE(references.match(mixed).hasMatch()) << mixed.toStdString();
    // Mixed picks a form at random, so there is no fixed string to compare with. Decoding the
    // result and getting the input back is what proves it right.
    EXPECT_EQ(QString::fromStdString(DescrambleString(mixed.toStdString())), text);
    // 44 coin tosses: both forms turn up.
    EXPECT_TRUE(mixed.contains(QStringLiteral("&#x")));
    EXPECT_TRUE(mixed.contains(QRegularExpression(QStringLiteral("&#[0-9]"))));
}

TEST_F(EncodeDialog, TheCopyButtonPutsTheResultOnTheClipboard) {
    // Known foreign content first, so that the check below cannot pass on something left on the
    // clipboard earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(&method(1), Qt::LeftButton);
    QTest::keyClicks(&input(dialog), "ab");
    QTest::mouseClick(child<QToolButton>(dialog, "cmdClipboardName"), Qt::LeftButton);
    EXPECT_EQ(clipboardText(), "&#x61;&#x62;");

    input(dialog).clear();
    // The clipboard still holds the two references from the first click, so an empty text
    // afterwards shows that the button overwrites even when there is nothing to copy.
    QTest::mouseClick(child<QToolButton>(dialog, "cmdClipboardName"), Qt::LeftButton);
    EXPECT_EQ(clipboardText(), "") << "an empty result leaves an empty text";
}

TEST_F(EncodeDialog, BothBoxesSelectTheirWholeTextWhenTheyGetTheFocus) {
    // Focus behaviour can only be observed in the active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(activate(dialog));
    QTest::mouseClick(&method(0), Qt::LeftButton);
    QTest::keyClicks(&input(dialog), "ab");
    result().setFocus(); // Qt itself selects all only for Tab and shortcuts
    EXPECT_EQ(result().selectedText(), "&#97;&#98;");

    // A click into the box selects all of it too, not only where the cursor lands.
    QTest::mouseClick(&input(dialog), Qt::LeftButton, {}, QPoint(4, 4));
    // Lets the event loop run briefly, so that anything queued by the click is done before focus
    // and selection are read.
    QTest::qWait(1);
    EXPECT_TRUE(input(dialog).hasFocus());
    EXPECT_EQ(input(dialog).selectedText(), "ab");
}

// Within the group of radio buttons Tab stops only at the checked one. That is Mixed, index 2, in
// a freshly opened dialog, so the walk goes from there straight to cmdClose.
TEST_F(EncodeDialog, TabWalksTheBoxesToTheSelectedMethodAndClose) {
    ASSERT_TRUE(activate(dialog));
    input(dialog).setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(walked,
              QStringList({"txtEncoded", "cmdClipboardName", "optScrambleMethod2", "cmdClose"}));
}

TEST(DecodeDialog, ShowsTheTextOfTheReferencesAsTheyAreTyped) {
    const StringTable english(Language::English);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Decimal and hex references may be combined, and a last reference without its semicolon still
    // counts. Text outside references is dropped, so a plain sentence shows nothing, and so does
    // 8364, the code of the euro sign.
    const std::vector<Case> cases = {
        {"&#109;&#97;", "ma"}, {"&#x6D;&#x61;", "ma"},     {"&#109;&#x61;", "ma"},
        {"&#109", "m"},        {"no references here", ""}, {"&#8364;", ""},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no text from the case before is left in the input box.
        FrmDecode dialog(english);
        QTest::keyClicks(&input(dialog), c.typed);
        EXPECT_EQ(child<QLineEdit>(dialog, "txtDecoded")->text(), c.shown) << c.typed;
    }
}

// A text far beyond the 32,767 characters a line edit keeps unless told otherwise.
QString longText() {
    QString text;
    // The size is tested before each whole piece is added, so the text ends slightly above 40,000
    // characters and never in the middle of an address.
    for (int n = 0; text.size() < 40'000; ++n)
        text += QStringLiteral("mailto:user%1@example.org ").arg(n);
    return text;
}

// Computes the expected result directly with the codec. The generator is there because
// ScrambleString takes one; the Decimal form does not depend on its seed.
QString decimal(const QString& text) {
    ScrambleRandom unused(1);
    return QString::fromStdString(
        ScrambleString(text.toStdString(), ScrambleMethod::Decimal, unused));
}

// The result is a harder test than the input: in decimal form each character takes at least five,
// such as &#33; for "!", so some 40,000 characters become more than 200,000. Pasting brings in the
// bulk at once, and the typed end shows that the box still accepts input beyond that length.
TEST(SingleStringDialogs, KeepALongTextWholeFromInputToClipboard) {
    const StringTable english(Language::English);
    const QString text = longText();
    struct Case {
        const char* name;
        // A factory instead of a finished dialog, so that each dialog exists only while its own
        // case runs.
        std::function<std::unique_ptr<QDialog>()> open;
        const char* resultName;
        QString pasted; // put into txtOriginal with Ctrl+V
        QString typed;  // then typed at its end
        QString result; // the whole result
    };
    const std::vector<Case> cases = {
        {"frmEncode",
         [&] {
             auto dialog = std::make_unique<FrmEncode>(english);
             // Mixed, the choice at opening, would give a random result that could not be compared
             // with a precomputed one.
             child<QRadioButton>(*dialog, "optScrambleMethod0")->setChecked(true); // Decimal
             return dialog;
         },
         "txtEncoded", text, QStringLiteral("!"), decimal(text + '!')},
        {"frmDecode", [&] { return std::make_unique<FrmDecode>(english); }, "txtDecoded",
         decimal(text), QStringLiteral("&#33;"), text + '!'},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QDialog> dialog = c.open();
        ASSERT_TRUE(activate(*dialog)) << c.name;
        QLineEdit& box = input(*dialog);
        box.setFocus();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // Moves the cursor to the end without selecting, so the typed part is appended and
        // replaces nothing.
        box.end(false);
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.text().size(), c.pasted.size() + c.typed.size()) << c.name;
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts in full on a
        // failure. The size check before it already tells how much is missing.
        EXPECT_TRUE(box.text() == c.pasted + c.typed) << c.name << ": the input was cut";

        const QString shown = child<QLineEdit>(*dialog, c.resultName)->text();
        EXPECT_EQ(shown.size(), c.result.size()) << c.name;
        EXPECT_TRUE(shown == c.result) << c.name << ": the result was cut";
        // Until this click the clipboard holds the pasted input, which differs from the result, so
        // a button that does nothing would be noticed.
        QTest::mouseClick(child<QToolButton>(*dialog, "cmdClipboardName"), Qt::LeftButton);
        EXPECT_TRUE(clipboardText() == c.result)
            << c.name << ": the clipboard got " << clipboardText().size() << " characters";
        dialog->close();
    }
}

TEST(SingleStringDialogs, ShowTheirOwnTexts) {
    const StringTable english(Language::English);
    FrmEncode encode(english);
    FrmDecode decode(english);
    EXPECT_EQ(encode.windowTitle(), "Scramble single string");
    EXPECT_EQ(decode.windowTitle(), "Descramble single string");
    EXPECT_EQ(child<QLabel>(encode, "lblEncodeString")->text(),
              "String to scramble: (e.g. \"mailto:support@veilpost.example\" or "
              "\"http://www.veilpost.example)");
    // The table's "&&" is one "&" on the label.
    EXPECT_EQ(child<QLabel>(decode, "lblEncodeString")->text(),
              "String to descramble: (e.g. \"&#x6D;&#x61;&#105;&#x6C;&#x74;...\")");
    EXPECT_EQ(child<QLabel>(encode, "lblEncodedString")->text(), "Scrambled string:");
    EXPECT_EQ(child<QLabel>(decode, "lblEncodedString")->text(), "Descrambled string:");
    EXPECT_EQ(child<QGroupBox>(encode, "fraOptions")->title(), "Scramble options");
    EXPECT_EQ(child<QRadioButton>(encode, "optScrambleMethod1")->text(), "Hexdecimal");
    // Descrambling offers no choice of method, so its dialog must not have the options group at
    // all.
    EXPECT_EQ(decode.findChild<QGroupBox*>(QStringLiteral("fraOptions")), nullptr);
    // The casts give both pointers one common type, which the braced list needs.
    for (QWidget* dialog : {static_cast<QWidget*>(&encode), static_cast<QWidget*>(&decode)}) {
        EXPECT_EQ(child<QToolButton>(*dialog, "cmdClipboardName")->toolTip(), "Copy to clipboard");
        EXPECT_FALSE(child<QToolButton>(*dialog, "cmdClipboardName")->icon().isNull());
        EXPECT_EQ(child<QPushButton>(*dialog, "cmdClose")->text(), "Close");
        EXPECT_TRUE(child<QPushButton>(*dialog, "cmdClose")->isDefault());
    }

    const StringTable german(Language::German);
    FrmEncode germanEncode(german);
    FrmDecode germanDecode(german);
    EXPECT_EQ(germanEncode.windowTitle(), "Einzelne Zeichenkette codieren");
    EXPECT_EQ(child<QLabel>(germanDecode, "lblEncodeString")->text(),
              "Zu dekodierende Zeichenkette (z.B. \"&#x6D;&#x61;&#105;&#x6C;&#x74;...\")");
}

class SingleStringMenus : public WindowTest {};

// In each step the first callback triggers the menu entry and the second works on the dialog that
// this opens, ending with the key that closes it. The checks inside the second callback run while
// the dialog is still open.
TEST_F(SingleStringMenus, EveryOpeningStartsEmptyWithMixedAndEnterOrEscapeCloses) {
    start();
    // First opening: choose Hexdecimal, type, close with Enter in the input box.
    EXPECT_TRUE(withModalDialog(
        [this] { window().ui().mnuEncodeString->trigger(); },
        [this](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "frmEncode");
            EXPECT_EQ(dialog.parentWidget(), &window());
            QTest::mouseClick(child<QRadioButton>(dialog, "optScrambleMethod1"), Qt::LeftButton);
            QTest::keyClicks(&input(dialog), "a");
            EXPECT_EQ(child<QLineEdit>(dialog, "txtEncoded")->text(), "&#x61;");
            // Return in the input box reaches the dialog's default button, which is cmdClose.
            QTest::keyClick(&input(dialog), Qt::Key_Return);
        }));
    // Second opening: nothing carried over; Escape closes.
    EXPECT_TRUE(withModalDialog(
        [this] { window().ui().mnuEncodeString->trigger(); },
        [](QDialog& dialog) {
            // The first opening left Hexdecimal selected, so finding Mixed checked shows that the
            // choice was not kept.
            EXPECT_TRUE(child<QRadioButton>(dialog, "optScrambleMethod2")->isChecked());
            EXPECT_EQ(input(dialog).text(), "");
            EXPECT_EQ(child<QLineEdit>(dialog, "txtEncoded")->text(), "");
            QTest::keyClick(&input(dialog), Qt::Key_Escape);
        }));
    EXPECT_TRUE(withModalDialog([this] { window().ui().mnuDescramble->trigger(); },
                                [](QDialog& dialog) {
                                    EXPECT_EQ(dialog.objectName(), "frmDecode");
                                    QTest::keyClicks(&input(dialog), "&#109;&#97;");
                                    EXPECT_EQ(child<QLineEdit>(dialog, "txtDecoded")->text(), "ma");
                                    QTest::keyClick(&input(dialog), Qt::Key_Escape);
                                }));
}

} // namespace
} // namespace veilpost::testing_support
