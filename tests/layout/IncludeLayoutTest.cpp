// The folders show the floors: each folder of the program's code holds one
// library, and a file includes only headers of its own library or of the
// libraries that library links, directly or through others. Read from the
// CMakeLists files and the sources, so that a new include that climbs fails
// here rather than in a reader's head. And no two names of the tree differ
// only in letter case, which a checkout on a case-blind file system could not
// hold apart.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

struct Library {
    QString folder; // relative to the source root
    QSet<QString> links; // every target named on its link line
    bool program = false; // made by add_executable
};

struct Layout {
    QMap<QString, Library> libraries; // by target name, programs included
    QMap<QString, QString> ownerOfSource; // a source file named by a target, relative to the root
    QStringList problems;
};

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString withoutComments(const QString &cmake)
{
    static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
    return QString(cmake).remove(comment);
}

// The library folders below `roots`, their targets and link lines.
Layout readLibraries(const QString &root, const QStringList &roots)
{
    Layout layout;
    static const QRegularExpression addTarget(QStringLiteral(R"(add_(library|executable)\(\s*([A-Za-z0-9_-]+)([^)]*)\))"));
    static const QRegularExpression linkLine(QStringLiteral(R"(target_link_libraries\(\s*([A-Za-z0-9_-]+)([^)]*)\))"));
    QMap<QString, QStringList> targetsOfFolder;
    for (const QString &top : roots) {
        QDirIterator it(root + u'/' + top, {QStringLiteral("CMakeLists.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString folder = QDir(root).relativeFilePath(QFileInfo(path).absolutePath());
            const QString text = withoutComments(readText(path));
            for (auto m = addTarget.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const QString target = match.captured(2);
                if (match.captured(1) == QLatin1String("library"))
                    targetsOfFolder[folder] << target;
                layout.libraries[target].folder = folder;
                layout.libraries[target].program = match.captured(1) == QLatin1String("executable");
                for (const QString &word : match.captured(3).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (word.endsWith(QLatin1String(".cpp")))
                        layout.ownerOfSource[folder + u'/' + word] = target;
            }
            for (auto m = linkLine.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                if (!layout.libraries.contains(match.captured(1)))
                    continue;
                for (const QString &word : match.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    layout.libraries[match.captured(1)].links.insert(word);
            }
        }
    }
    for (auto it = targetsOfFolder.cbegin(); it != targetsOfFolder.cend(); ++it)
        if (it.value().size() > 1)
            layout.problems << QStringLiteral("%1 holds %2 libraries: %3").arg(it.key()).arg(it.value().size()).arg(it.value().join(u' '));
    return layout;
}

// The library a folder's files belong to: the nearest folder above them that
// holds one.
QString libraryOfFile(const QMap<QString, QString> &targetOfFolder, QString folder)
{
    while (!folder.isEmpty() && folder != QLatin1String(".")) {
        if (targetOfFolder.contains(folder))
            return targetOfFolder.value(folder);
        const int slash = folder.lastIndexOf(u'/');
        folder = slash < 0 ? QString() : folder.left(slash);
    }
    return QString();
}

QSet<QString> reachable(const Layout &layout, const QString &target)
{
    QSet<QString> seen{target};
    QStringList todo{target};
    while (!todo.isEmpty()) {
        const QString t = todo.takeLast();
        for (const QString &next : layout.libraries.value(t).links)
            if (layout.libraries.contains(next) && !seen.contains(next)) {
                seen.insert(next);
                todo << next;
            }
    }
    return seen;
}

// Every problem of the tree below `root`: folders with more than one library,
// link cycles, two headers of one name, and includes that reach a header of a
// library not linked.
QStringList checkLayout(const QString &root, const QStringList &roots)
{
    Layout layout = readLibraries(root, roots);
    // A folder's headers, and its sources that no target names, belong to its library.
    QMap<QString, QString> targetOfFolder;
    for (auto it = layout.libraries.cbegin(); it != layout.libraries.cend(); ++it)
        if (!it.value().program)
            targetOfFolder[it.value().folder] = it.key();

    for (auto it = layout.libraries.cbegin(); it != layout.libraries.cend(); ++it)
        for (const QString &next : it.value().links)
            if (next != it.key() && layout.libraries.contains(next) && reachable(layout, next).contains(it.key()))
                layout.problems << QStringLiteral("%1 and %2 link each other").arg(it.key(), next);

    // Headers by name, and who owns each file.
    QStringList paths;
    for (const QString &top : roots) {
        QDirIterator it(root + u'/' + top, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << QDir(root).relativeFilePath(it.next());
    }
    paths.sort();
    QMap<QString, QStringList> ownersOfHeader; // file name -> targets
    QList<QPair<QString, QString>> files; // relative path, owner
    for (const QString &path : std::as_const(paths)) {
        const QString owner = layout.ownerOfSource.value(path, libraryOfFile(targetOfFolder, QFileInfo(path).path()));
        if (owner.isEmpty())
            continue;
        files << qMakePair(path, owner);
        if (path.endsWith(QLatin1String(".h")))
            ownersOfHeader[QFileInfo(path).fileName()] << owner;
    }
    for (auto it = ownersOfHeader.cbegin(); it != ownersOfHeader.cend(); ++it)
        if (it.value().size() > 1)
            layout.problems << QStringLiteral("two headers named %1 (%2)").arg(it.key(), it.value().join(QLatin1String(", ")));

    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"),
                                            QRegularExpression::MultilineOption);
    QMap<QString, QSet<QString>> allowed;
    for (const auto &[path, owner] : std::as_const(files)) {
        if (!allowed.contains(owner))
            allowed[owner] = reachable(layout, owner);
        const QString text = readText(root + u'/' + path);
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString name = QFileInfo(m.next().captured(1)).fileName();
            const QStringList owners = ownersOfHeader.value(name);
            const QSet<QString> &linked = allowed[owner];
            const bool reached = std::any_of(owners.cbegin(), owners.cend(),
                                             [&linked](const QString &o) { return linked.contains(o); });
            const QString from = owners.value(0);
            if (!owners.isEmpty() && !reached)
                layout.problems << QStringLiteral("%1 (%2) includes %3 of %4 (%5), which %2 does not link")
                                       .arg(path, owner, name, from, layout.libraries.value(from).folder);
        }
    }
    return layout.problems;
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(text);
}

// Entries of one folder, and of the folders below it, whose names are the
// same but for letter case. Two paths that differ only in case do so first in
// two entries of one folder, so comparing within each folder finds them all.
// The repository's own folder, build trees and installed node packages are
// not the tree.
QStringList namesDifferingOnlyInCase(const QString &root, const QString &folder = QString())
{
    QStringList problems;
    const QDir dir(folder.isEmpty() ? root : root + u'/' + folder);
    if (!folder.isEmpty() && dir.exists(QStringLiteral("CMakeCache.txt")))
        return problems;
    QMap<QString, QStringList> byFolded;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".git") || name == QLatin1String("node_modules"))
            continue;
        const QString path = folder.isEmpty() ? name : folder + u'/' + name;
        byFolded[name.toCaseFolded()] << path;
        if (entry.isDir() && !entry.isSymLink())
            problems << namesDifferingOnlyInCase(root, path);
    }
    for (const QStringList &same : std::as_const(byFolded))
        if (same.size() > 1)
            problems << QStringLiteral("%1 differ only in letter case").arg(same.join(QLatin1String(" and ")));
    return problems;
}

const QStringList kProgramFolders{QStringLiteral("framework"), QStringLiteral("exchange"), QStringLiteral("connectors"),
                                  QStringLiteral("app")};

} // namespace

TEST(Layout, TheCheckFindsAClimbASharedFolderACycleAndTwoHeadersOfOneName)
{
    QTemporaryDir dir;
    const QString r = dir.path();
    write(r + QStringLiteral("/framework/low/CMakeLists.txt"), "add_library(low STATIC Low.cpp)\n");
    write(r + QStringLiteral("/framework/low/Low.h"), "#pragma once\n");
    // A lower file reaching up into the folder above it.
    write(r + QStringLiteral("/framework/low/Low.cpp"), "#include \"Low.h\"\n#include \"High.h\"\n#include <QString>\n");
    write(r + QStringLiteral("/framework/high/CMakeLists.txt"),
          "add_library(high STATIC High.cpp)\ntarget_link_libraries(high PUBLIC\n  low Qt6::Core)\n");
    write(r + QStringLiteral("/framework/high/High.h"), "#pragma once\n#include \"Low.h\"\n");
    write(r + QStringLiteral("/framework/high/High.cpp"), "#include \"High.h\"\n");
    EXPECT_EQ(checkLayout(r, kProgramFolders).join(u'\n'),
              QStringLiteral("framework/low/Low.cpp (low) includes High.h of high (framework/high), which low does not link"));

    // Two libraries in one folder, a cycle of links and a header name used twice.
    write(r + QStringLiteral("/framework/low/Low.cpp"), "#include \"Low.h\"\n");
    write(r + QStringLiteral("/framework/mixed/CMakeLists.txt"),
          "add_library(a STATIC A.cpp)\n# add_library(commented STATIC C.cpp)\nadd_library(b STATIC B.cpp)\n"
          "target_link_libraries(a PRIVATE b)\ntarget_link_libraries(b PUBLIC a)\n");
    write(r + QStringLiteral("/framework/mixed/Low.h"), "#pragma once\n");
    QStringList problems = checkLayout(r, kProgramFolders);
    problems.sort();
    EXPECT_EQ(problems.join(u'\n'), QStringLiteral("a and b link each other\n"
                                                    "b and a link each other\n"
                                                    "framework/mixed holds 2 libraries: a b\n"
                                                    "two headers named Low.h (low, b)"));
}

TEST(Layout, EachFolderHoldsOneLibraryAndNoIncludeClimbs)
{
    const QString root = QStringLiteral(KV_SOURCE_ROOT);
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/framework/core/CMakeLists.txt"))) << qPrintable(root);
    const QStringList problems = checkLayout(root, kProgramFolders);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
    // The check read the tree: the grid kit is one of its libraries.
    EXPECT_EQ(readLibraries(root, kProgramFolders).libraries.value(QStringLiteral("kv_grid")).folder, QStringLiteral("framework/grid"));
}

TEST(Layout, TheCaseCheckFindsFilesAndFoldersThatDifferOnlyInCase)
{
    QTemporaryDir dir;
    const QString r = dir.path();
    write(r + QStringLiteral("/app/Main.cpp"), "");
    write(r + QStringLiteral("/app/MainWindow.cpp"), "");
    write(r + QStringLiteral("/docs/Pictures/a.png"), "");
    write(r + QStringLiteral("/docs/pictures/b.png"), "");
    write(r + QStringLiteral("/README.md"), "");
    EXPECT_EQ(namesDifferingOnlyInCase(r), QStringList{QStringLiteral("docs/Pictures and docs/pictures differ only in letter case")});

    write(r + QStringLiteral("/app/main.cpp"), "");
    write(r + QStringLiteral("/ReadMe.md"), "");
    // what is no part of the tree: a build tree, the repository's own folder, node packages
    write(r + QStringLiteral("/build-clang/CMakeCache.txt"), "");
    write(r + QStringLiteral("/build-clang/x.o"), "");
    write(r + QStringLiteral("/build-clang/X.o"), "");
    write(r + QStringLiteral("/.git/HEAD"), "");
    write(r + QStringLiteral("/.git/head"), "");
    write(r + QStringLiteral("/tests/tsql/node_modules/p/LICENSE"), "");
    write(r + QStringLiteral("/tests/tsql/node_modules/p/license"), "");
    QStringList problems = namesDifferingOnlyInCase(r);
    problems.sort();
    EXPECT_EQ(problems.join(u'\n'), QStringLiteral("README.md and ReadMe.md differ only in letter case\n"
                                                   "app/Main.cpp and app/main.cpp differ only in letter case\n"
                                                   "docs/Pictures and docs/pictures differ only in letter case"));
}

TEST(Layout, NoTwoNamesOfTheTreeDifferOnlyInCase)
{
    const QString root = QStringLiteral(KV_SOURCE_ROOT);
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/app/Main.cpp"))) << qPrintable(root);
    const QStringList problems = namesDifferingOnlyInCase(root);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}
