#pragma once

#include "strings/StringTable.h"
#include "shell/UrlOpener.h"

#include <QDialog>

class QLabel;

namespace veilpost {

class Prompter;

// The maker's homepage, shown and opened by the about box's link.
inline constexpr char kHomepage[] = "https://veilpost.example";

// frmAbout: a borderless box over a drawn background with the program's picture (Image1), the
// version (lblVersion, "1.08" for version 1.0 revision 8), the lines lblFreeware, lblDonate and
// Label1 between two white rules, the homepage link lblInternet and cmdOK, the default button.
// The link turns green while the pointer is over it or it has the focus; a click, or Enter or
// Space while it has the focus, opens the homepage, and when no browser starts the box says so.
// Escape closes.
class FrmAbout : public QDialog {
public:
    FrmAbout(const StringTable& strings, Prompter& prompter, UrlOpener openUrl,
             QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Green while the link has the focus, else white.
    [[nodiscard]] QColor restingLinkColour() const;
    void setLinkColour(const QColor& colour);
    void openHomepage();

    const StringTable& m_strings;
    Prompter& m_prompter;
    UrlOpener m_openUrl;
    QLabel* m_link;
};

// "1.08": major, ".", minor and the revision with no separator.
[[nodiscard]] QString aboutVersionText(int major, int minor, int revision);

} // namespace veilpost
