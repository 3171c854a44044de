/*
 * Builds the about box: a large caption, the program's version from versionMajor and versionMinor,
 * and contact lines taken only from configured LinkConfig fields. A 400 ms timer calls nextColor,
 * which steps the caption's hue around the colour wheel. captionColor recomputes the same colour
 * from step_, so it matches the colour last applied.
 */
#include "gui/main/aboutbox.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/utf8.h"
#include "gui/common/appcontext.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/main/maintexts.h"
#include "scoring/messages.h"

namespace zemtal::ui {

namespace {
constexpr int kColours = 12;
} // namespace

AboutBox::AboutBox(AppContext& ctx, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(u8(text::kCmdAbout));

    caption_ = new QLabel(QString::fromUtf8(kAppTitle), this);
    caption_->setObjectName(QStringLiteral("LblCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    QFont big = caption_->font();
    // 2.6 times the label's default point size, so the caption scales with the skin's base font.
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    caption_->setFont(big);

    auto* subtitle = new QLabel(u8(text::kAboutSubtitle), this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    auto* version =
        new QLabel(u8(text::kAboutVersion) + QStringLiteral(" ") + QString::number(versionMajor()) +
                       QLatin1Char('.') + QString::number(versionMinor()),
                   this);
    version->setObjectName(QStringLiteral("LblVersion"));
    version->setAlignment(Qt::AlignCenter);

    // The maker's details: only the lines that are configured.
    const LinkConfig& l = ctx.links;
    QStringList lines;
    // Empty fields are skipped, and values are HTML-escaped because the contact label renders rich
    // text.
    const auto line = [&lines](const char* label, const QString& value) {
        if (!value.isEmpty()) lines << u8(label) + QStringLiteral(" ") + value.toHtmlEscaped();
    };
    line(text::kAboutMaker, l.makerName);
    line(text::kAboutEmail, l.makerEmail);
    line(text::kAboutPhone, l.makerPhone);
    QStringList sites;
    // Each non-empty site becomes a link. The escaped address from linkUrl is the target, and the
    // escaped site text is what shows.
    for (const QString& s : l.sites)
        if (!s.isEmpty())
            sites << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(linkUrl(s).toString().toHtmlEscaped(), s.toHtmlEscaped());
    if (!sites.isEmpty())
        lines << u8(text::kAboutSites) + QStringLiteral(" ") + sites.join(QStringLiteral(" - "));
    if (!l.channel.isEmpty())
        lines << u8(text::kAboutChannel) +
                     QStringLiteral(" <a href=\"%1\">%2</a>")
                         .arg(linkUrl(l.channel).toString().toHtmlEscaped(), l.channel.toHtmlEscaped());
    auto* contact = new QLabel(this);
    contact->setObjectName(QStringLiteral("LblContact"));
    contact->setAlignment(Qt::AlignCenter);
    contact->setTextFormat(Qt::RichText);
    contact->setOpenExternalLinks(true);
    contact->setText(lines.join(QStringLiteral("<br>")));
    // With nothing configured, the label is hidden so it leaves no blank gap in the layout.
    contact->setVisible(!lines.isEmpty()); // only what is known of the maker is shown

    auto* close = makeButton(QStringLiteral("CmdClose"), u8(text::kAboutClose), this);
    close->setDefault(true);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(30, 24, 30, 20);
    box->setSpacing(12);
    box->addWidget(caption_);
    box->addWidget(subtitle);
    box->addWidget(version);
    box->addSpacing(8);
    box->addWidget(contact);
    box->addSpacing(8);
    box->addWidget(close, 0, Qt::AlignHCenter);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    timer_ = new QTimer(this);
    timer_->setInterval(400);
    connect(timer_, &QTimer::timeout, this, &AboutBox::nextColor);
    timer_->start();
    // Called once now so the caption is coloured before the first timeout. Because step_ starts at
    // 0, the first colour shown is step 1, a hue of 30.
    nextColor();

    skin::applyCurrent(this, ctx.folder);
    setMinimumWidth(480);
}

void AboutBox::nextColor() {
    // This wraps 11 back to 0, which keeps the hue within 0 to 330.
    step_ = (step_ + 1) % kColours;
    // Integer arithmetic: step 5 gives 5 * 360 / 12 = 150. Saturation 200 and value 190 stay
    // fixed, so only the hue changes.
    const QColor c = QColor::fromHsv(step_ * 360 / kColours, 200, 190);
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}

QColor AboutBox::captionColor() const {
    return QColor::fromHsv(step_ * 360 / kColours, 200, 190);
}

} // namespace zemtal::ui
