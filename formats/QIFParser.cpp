/*
 * Keeps the display names of the QIF targets as a list that is built once, plus each target's
 * position in that list. AddQIFTargets builds both on its first call. The position table holds 255
 * until then. finalizeQIFTargets resets both, so the next call builds them again.
 */
#include "QIFParser.h"

#include <array>

namespace {

constexpr std::array<QStringView, QIFTargetCount> targetNames = {
    u"Quicken 2018+ Win",
    u"Quicken 2017 Win",
    u"Quicken 2015-16 Win",
    u"Quicken 2014 or earlier",
    u"Banktivity",
    u"MS Money or other",
    u"NetSuite",
    u"MYOB",
    u"Reckon",
    u"YNAB",
    u"Quicken 2007 for Mac",
    u"Quicken UK",
    u"AccountEdge",
    u"old MS Money non US",
    u"Quicken 4",
    u"Quicken French 2015-16",
    u"Quicken French before 2015-16",
};

// Every entry starts at 255, which QIFTargetIndex reports until the list is built.
constinit std::array<quint8, QIFTargetCount> targetIndex = [] {
    std::array<quint8, QIFTargetCount> a{};
    a.fill(255);
    return a;
}();

struct TargetList
{
    bool built = false;
    QStringList names;
};

TargetList &targetList()
{
    static TargetList list;
    return list;
}

} // namespace

void AddQIFTargets(QStringList *list)
{
    TargetList &targets = targetList();
    if (!targets.built) {
        for (int i = 0; i < QIFTargetCount; ++i) {
            targets.names << targetNames[i].toString();
            // Names are appended in enum order, so after the i-th append the position is size
            // minus one, which equals i.
            targetIndex[i] = static_cast<quint8>(targets.names.size() - 1);
        }
        targets.built = true;
    }
    if (list)
        *list = targets.names;
}

void InitQIFTargets()
{
    AddQIFTargets(nullptr);
}

void finalizeQIFTargets()
{
    targetList() = TargetList();
    targetIndex.fill(255);
}

quint8 QIFTargetIndex(QIFTarget target)
{
    const int i = static_cast<int>(target);
    // Values outside the enum's range also give 255.
    return i >= 0 && i < QIFTargetCount ? targetIndex[i] : 255;
}
