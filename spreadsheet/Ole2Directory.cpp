/*
 * Checks an OLE2 file's directory. The header gives the sector size and the first FAT sector
 * numbers, and a DIFAT chain gives the rest. The directory's sector chain is then followed through
 * the FAT. From the root, the sibling and child links are walked with an explicit stack and a seen
 * set. Container::open must run before directoryChain and readEntry. Container reads the file only
 * through the caller's ReadAt and keeps one FAT sector cached between lookups.
 */
#include "Ole2Directory.h"

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

// [MS-CFB] 2.1, 2.2, 2.6.1
constexpr quint32 lastRegularSector = 0xFFFFFFFA;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 headerBytes = 512;
constexpr quint32 entryBytes = 128;
constexpr int headerFatSlots = 109;
constexpr quint8 storageEntry = 1;
constexpr quint8 streamEntry = 2;
constexpr quint8 rootEntry = 5;

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

ReadOutcome damaged(const QString &what)
{
    return failed(WorkbookFailure::Damaged, what);
}

class Container
{
public:
    Container(quint64 fileSize, const ReadAt &readAt)
        : m_fileSize(fileSize)
        , m_readAt(readAt)
    {
    }

    ReadOutcome open()
    {
        char h[headerBytes];
        if (!m_readAt(0, h, headerBytes))
            return damaged(u"short OLE2 header"_s);
        // The sector shift is a little-endian 16-bit value at 0x1E; 7 to 20 means sectors of 128
        // bytes to 1 MiB.
        const quint32 shift = static_cast<uchar>(h[0x1E]) | (static_cast<uchar>(h[0x1F]) << 8);
        if (shift < 7 || shift > 20)
            return damaged(u"OLE2 sector size 2^%1"_s.arg(shift));
        m_shift = shift;
        m_sectorBytes = 1u << shift;
        // For example, a 4096-byte file with shift 9 gives 8, then 7 because the size is an exact
        // multiple and the header takes the first 512 bytes. A 4100-byte file keeps 8, its cut
        // last sector included.
        m_sectors = m_fileSize >> shift; // after the header, which fills sector -1; a cut last one counts
        if ((m_fileSize & (m_sectorBytes - 1)) == 0 && m_sectors > 0)
            --m_sectors;
        const quint32 fatCount = le32(h + 0x2C);
        // Each FAT sector must be a sector of the file, which also bounds the reserve below.
        if (fatCount > m_sectors)
            return damaged(u"more FAT sectors than the file holds"_s);
        m_fat.reserve(fatCount);
        for (int i = 0; i < headerFatSlots && m_fat.size() < fatCount; ++i)
            m_fat.push_back(le32(h + 0x4C + 4 * i));
        // The rest of the FAT's sectors are listed in a chain of DIFAT sectors, each ending with the next one's.
        std::vector<char> block(m_sectorBytes);
        quint32 difat = le32(h + 0x44);
        // A DIFAT chain that takes more steps than the file has sectors must revisit one, so it is
        // treated as broken.
        for (quint64 steps = 0; m_fat.size() < fatCount; ++steps) {
            if (steps >= m_sectors || !readSector(difat, block.data()))
                return damaged(u"bad DIFAT chain"_s);
            // The last 4-byte slot of each DIFAT sector names the next one, so 512-byte sectors
            // hold 127 FAT sector numbers each.
            const quint32 slots = m_sectorBytes / 4 - 1;
            for (quint32 i = 0; i < slots && m_fat.size() < fatCount; ++i)
                m_fat.push_back(le32(block.data() + 4 * i));
            difat = le32(block.data() + 4 * slots);
        }
        m_directoryStart = le32(h + 0x30);
        return {};
    }

    // The sectors of the directory, in order.
    ReadOutcome directoryChain(std::vector<quint32> &chain)
    {
        for (quint32 s = m_directoryStart; s != endOfChain;) {
            // A chain longer than the sector count must repeat a sector.
            if (chain.size() >= m_sectors)
                return damaged(u"the directory's sector chain runs in a loop"_s);
            chain.push_back(s);
            if (!next(s, s))
                return damaged(u"bad FAT entry in the directory's chain"_s);
        }
        if (chain.empty())
            return damaged(u"empty OLE2 directory"_s);
        return {};
    }

    bool readEntry(const std::vector<quint32> &chain, quint32 entry, char *out)
    {
        const quint32 perSector = m_sectorBytes / entryBytes;
        // With 512-byte sectors there are 4 entries per sector, so entry 9 lies in chain[2] at
        // byte 128 of it. The caller keeps entry below the chain's entry count.
        const quint32 sector = chain[entry / perSector];
        return valid(sector) && m_readAt(offsetOf(sector) + quint64(entry % perSector) * entryBytes, out, entryBytes);
    }

    quint32 entriesPerSector() const { return m_sectorBytes / entryBytes; }

private:
    // Numbers above lastRegularSector are chain markers, never sectors, and sectors past the
    // file's end are rejected too.
    bool valid(quint32 sector) const { return sector <= lastRegularSector && sector < m_sectors; }
    // Adding 1 skips the header, which acts as sector -1: with shift 9, sector 0 starts at byte
    // 512.
    quint64 offsetOf(quint32 sector) const { return (quint64(sector) + 1) << m_shift; }
    bool readSector(quint32 sector, char *out)
    {
        return valid(sector) && m_readAt(offsetOf(sector), out, m_sectorBytes);
    }

    // The FAT sector read last is kept: a chain mostly runs through one sector's entries in turn.
    bool next(quint32 sector, quint32 &out)
    {
        const quint32 perSector = m_sectorBytes / 4;
        const quint64 index = sector / perSector;
        if (!valid(sector) || index >= m_fat.size())
            return false;
        // m_cachedFat starts at all ones, so the first lookup always reads a FAT sector.
        if (m_cachedFat != index) {
            m_fatBlock.resize(m_sectorBytes);
            if (!readSector(m_fat[index], m_fatBlock.data()))
                return false;
            m_cachedFat = index;
        }
        out = le32(m_fatBlock.data() + 4 * (sector % perSector));
        return true;
    }

    quint64 m_fileSize;
    const ReadAt &m_readAt;
    quint32 m_shift = 9;
    quint32 m_sectorBytes = 512;
    quint64 m_sectors = 0;
    std::vector<quint32> m_fat; // the sectors that hold the FAT
    quint32 m_directoryStart = endOfChain;
    std::vector<char> m_fatBlock;
    quint64 m_cachedFat = ~quint64(0);
};

} // namespace

ReadOutcome checkOle2Directory(quint64 fileSize, const ReadAt &readAt)
{
    Container file(fileSize, readAt);
    ReadOutcome r = file.open();
    if (!r.ok())
        return r;
    std::vector<quint32> chain;
    r = file.directoryChain(chain);
    if (!r.ok())
        return r;
    // Entries are counted over whole sectors, so unused slots in the last sector are still valid
    // indices.
    const quint64 entries = quint64(chain.size()) * file.entriesPerSector();
    std::vector<bool> seen(entries);
    std::vector<quint32> pending{0}; // the root
    int reached = 0;
    char e[entryBytes];
    while (!pending.empty()) {
        const quint32 entry = pending.back();
        pending.pop_back();
        if (entry >= entries || seen[entry]) // past the directory, "no entry" included, or met before
            continue;
        seen[entry] = true;
        // Only distinct entries count, so a cycle is cut off by the seen check rather than
        // tripping this cap.
        if (++reached > maxDirectoryEntries)
            return damaged(u"more than %1 OLE2 directory entries"_s.arg(maxDirectoryEntries));
        if (!file.readEntry(chain, entry, e))
            return damaged(u"cut OLE2 directory"_s);
        // libgsf follows the links of storages, streams and the root only, and a stream's child link not at all.
        const quint8 type = static_cast<quint8>(e[0x42]);
        // Entries of any other type are still counted toward the cap, but their links are not
        // followed.
        if (type != storageEntry && type != streamEntry && type != rootEntry)
            continue;
        pending.push_back(le32(e + 0x44)); // left sibling
        pending.push_back(le32(e + 0x48)); // right sibling
        if (type != streamEntry)
            pending.push_back(le32(e + 0x4C)); // child
    }
    return {};
}

} // namespace spreadsheet
