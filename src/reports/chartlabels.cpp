/*
 * Builds the profile chart's label set for one language and gives each chart row its scale code.
 * chartLabels places names by walking the name slots and putting each scale's name at its chart
 * row. It then fills the five headings with their groups, then the captions and sizes that differ
 * between Persian and English.
 */
#include "reports/chartlabels.h"

#include "data/utf8.h"
#include "reports/pagetexts.h"

namespace zemtal::profile {

namespace {} // namespace

QString chartRowCode(int row) {
    return u8(scaleAtChartRow(row).code);
}

ChartLabels chartLabels(Lang lang) {
    using namespace text;
    ChartLabels l;
    l.lang = lang;
    // Names go by name slot: 1 ... PP in slots 0..21, then X, Y, Z.
    for (int slot = 0; slot < kChartRows; ++slot) {
        const Scale& s = scaleAtNameSlot(slot);
        // Name slots and chart rows are two orders of the same scales; indexing by s.chartRow puts
        // each name on the row of its own bar.
        l.names[s.chartRow] = u8(scaleName(s, lang));
    }
    for (int slot = 0; slot < 5; ++slot) {
        l.headings[slot] = u8(headingText(slot, lang));
        l.headingGroups[slot] = headingGroup(slot);
    }
    l.brCaption = QString::fromUtf8(kCapBR);
    l.headingSize = 10;
    if (lang == Lang::Persian) {
        l.nameAlignment = Qt::AlignRight;
        l.nameSize = 8;
        l.namesCaption = QString::fromUtf8(kCapNamesFa);
        l.codeCaption = QString::fromUtf8(kCapCodeFa);
        l.rawCaption = QString::fromUtf8(kCapRawFa);
        l.groupsCaption = QString::fromUtf8(kCapGroupsFa);
    } else {
        l.nameAlignment = Qt::AlignLeft;
        l.nameSize = 7;
        l.namesCaption = QString::fromUtf8(kCapNamesEn);
        l.codeCaption = QString();
        l.rawCaption = QString::fromUtf8(kCapRawEn);
        l.groupsCaption = QString::fromUtf8(kCapGroupsEn);
        l.headingSize = 8;
    }
    return l;
}

} // namespace zemtal::profile
