#pragma once
// The data folder: the one directory that holds every file the program keeps (the five
// database files, the skin folder, the logo, the report template, backups and the
// inventory). It is resolved once at start and handed to everything that needs a path.
#include <QString>
#include <QStringList>

namespace zemtal::data {

// File names inside the data folder.
inline constexpr char kMainDatabaseFile[] = "DBZEMTAL2.mdb";
inline constexpr char kSettingsDatabaseFile[] = "zemdd.adz";
inline constexpr char kAuxiliaryDatabaseFile[] = "dasm.skn";
inline constexpr char kInterpretationDatabaseFile[] = "Them.skn";
inline constexpr char kExchangeDatabaseFile[] = "Logo.skn";
inline constexpr char kSkinFolder[] = "skin";
inline constexpr char kSkinListFile[] = "skin/skin.txt";
inline constexpr char kInventoryFolder[] = "inventory";
inline constexpr char kLogoFile[] = "zemtal2logo.jpg";
inline constexpr char kReportTemplateFile[] = "ZEMTAL-2.fr3";
inline constexpr char kBackupFolder[] = "ZEMTAL-II";
// Environment variable naming the data folder.
inline constexpr char kDataDirEnv[] = "ZEMTAL2_DATA_DIR";

// The data folder, in order: the command line's --data-dir (commandLineDir, when not
// empty), else $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II (the generic data
// location + "/ZEMTAL-II"). Returns an absolute, cleaned path; creates nothing.
QString resolveDataFolder(const QString& commandLineDir = QString());

// Finds "--data-dir DIR" or "--data-dir=DIR" in argv-style arguments (empty when absent).
QString dataDirArgument(const QStringList& arguments);

class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(const QString& root);

    const QString& root() const { return root_; }
    // root + "/" + name (name may hold a subfolder: "skin/skin.txt").
    QString path(const QString& name) const;
    QString skinFolder() const { return path(kSkinFolder); }
    QString skinListFile() const { return path(kSkinListFile); }
    QString inventoryFolder() const { return path(kInventoryFolder); }
    QString backupFolder() const { return path(kBackupFolder); }
    bool isValid() const { return !root_.isEmpty(); }

private:
    QString root_;
};

// The shipped demo inventory (items.csv, interpretation.csv and the scoring files):
// the folder given by $ZEMTAL2_DEMO_DIR when set, else <executable dir>/inventory/demo,
// else <executable dir>/../share/zemtal2/inventory/demo, else the source tree's
// inventory/demo compiled in as ZEMTAL2_DEMO_DIR. Empty when none exists.
QString demoFolder();

struct SeedReport {
    QStringList created;  // paths created by this call
    QStringList problems; // what could not be created, one sentence each
    QStringList warnings; // demo content that was missing or unreadable (tables left empty)
    bool ok() const { return problems.isEmpty(); }
};

// First start: creates the folder and every missing piece: the five database files with
// every table (QUS seeded from the demo items.csv, Taff from interpretation.csv, the
// settings row, the Test row, the main Theme row, ten sorrrt rows), the 48 skins and
// skin.txt holding 1, and inventory/ copied from the demo folder. A file that exists is
// never touched, except one seeding wrote that holds nothing (0 bytes: a first start that
// ran out of disk space), which is written again. The databases (one transaction each),
// a new skin folder and the inventory folder are built under temporary names, flushed to
// disk together and then renamed: nothing takes its own name before it is complete on disk.
// The folder (when created here) and the database files are private to the account
// (0700 / 0600).
SeedReport seedDataFolder(const DataFolder& folder, const QString& demoDir = demoFolder());

struct AccessReport {
    QStringList tightened;   // paths made private by this call
    QStringList untouchable; // "path: reason" for those that could not be (not the owner ...)
    bool isEmpty() const { return tightened.isEmpty() && untouchable.isEmpty(); }
    // The notice shown once (the next start finds nothing to change): what was made
    // private, and what could not be.
    QString notice() const;
};

// At start: the data folder, the backup folder and the files that hold client records
// (the database files with their journals and kept copies, backups and answer files kept
// in the folder) that other accounts can read, write or enter are made private (0700 /
// 0600). Links are not followed; skins, the inventory and the logo are left as they are.
AccessReport tightenDataFolder(const DataFolder& folder);

} // namespace zemtal::data
