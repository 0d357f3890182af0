#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "fakes/FakePlatform.h"
#include "web/DownloadNames.h"
#include "web/Downloads.h"

namespace pelko::test {
namespace {

constexpr const char* kFolder = "/home/user/Downloads/";

std::string repeated(const std::string& text, int times) {
    std::string out;
    while (times-- > 0) out += text;
    return out;
}

struct NameCase {
    const char* name;
    std::string suggested;
    std::optional<std::string> originalPath;  // the original request's URL path
    std::set<std::string> existing;           // names in the Downloads folder
    std::string expected;
};

class DestinationNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DestinationNames, AreSafeAndFree) {
    const auto& c = GetParam();
    FakePlatform platform;
    for (const auto& name : c.existing) platform.files.existing.insert(kFolder + name);
    std::optional<Url> original;
    if (c.originalPath) original = Url{"https://pelko.test" + *c.originalPath, "https", "pelko.test", {}, *c.originalPath};
    Downloads downloads(platform.downloadsPorts());
    EXPECT_EQ(downloads.decideDestination(DownloadRef{1, original, {}}, c.suggested), kFolder + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DestinationNames,
    ::testing::Values(
        NameCase{"free", "report.pdf", {}, {}, "report.pdf"},
        NameCase{"taken", "report.pdf", {}, {"report.pdf"}, "report (1).pdf"},
        NameCase{"takenTwice", "report.pdf", {}, {"report.pdf", "report (1).pdf"}, "report (2).pdf"},
        NameCase{"firstGapWins", "report.pdf", {}, {"report.pdf", "report (2).pdf"}, "report (1).pdf"},
        NameCase{"lastExtensionOnly", "archive.tar.gz", {}, {"archive.tar.gz"}, "archive.tar (1).gz"},
        NameCase{"noExtension", "README", {}, {"README"}, "README (1)"},
        NameCase{"fromTheURL", "", "/dl/setup.dmg", {}, "setup.dmg"},
        NameCase{"noNameAnywhere", "", std::nullopt, {"PelkoDownload"}, "PelkoDownload (1)"},
        NameCase{"urlWithoutName", "", "/", {}, "PelkoDownload"},
        NameCase{"climbsOut", "../../x", {}, {}, "x"},
        NameCase{"absolutePath", "/etc/passwd", {}, {}, "passwd"},
        NameCase{"subfolder", "a/b", {}, {}, "b"},
        NameCase{"backslashes", "a\\b.txt", {}, {}, "b.txt"},
        NameCase{"hidden", "../../.bashrc", {}, {}, "bashrc"},
        NameCase{"onlyDotsFallsBack", "...", "/files/notes.txt", {}, "notes.txt"},
        NameCase{"controlCharacters", "x\ny\x7f.txt", {}, {}, "xy.txt"},
        NameCase{"trailingDotHasNoExtension", "name.", {}, {"name."}, "name. (1)"},
        NameCase{"tooLongKeepsItsExtension", std::string(300, 'a') + ".pdf", {}, {}, std::string(235, 'a') + ".pdf"},
        NameCase{"tooLongCutsBetweenCharacters", std::string(238, 'a') + "\u00e9\u00e9", {}, {},
                 std::string(238, 'a')},
        NameCase{"tooLongNotUtf8", std::string(300, '\x80') + ".txt", {}, {}, repeated("\uFFFD", 78) + ".txt"},
        // Names that lie: characters that reorder the text on screen, C1 controls, nothing visible.
        NameCase{"rightToLeftOverride", "invoice\u202Efdp.exe", {}, {}, "invoicefdp.exe"},
        NameCase{"bidiMarksAndIsolates", "\u2067x\u200E\u061Cy\u2069\u200F.txt\u202A", {}, {}, "xy.txt"},
        NameCase{"c1Controls", "a\u0085b\u009B.txt", {}, {}, "ab.txt"},
        NameCase{"hiddenBehindAControl", "\u202E.bashrc", {}, {}, "bashrc"},
        NameCase{"onlySpacesFallsBack", "   ", "/files/notes.txt", {}, "notes.txt"},
        NameCase{"invisibleFallsBackToTheDefault", "\u200B\u3000\u2060", "/files/\u00A0", {}, "PelkoDownload"},
        NameCase{"blankOnceShortened", std::string(300, ' ') + "x", {}, {}, "PelkoDownload"},
        NameCase{"notUtf8BecomesReplacementCharacters", "a\xff\xc3.txt", {}, {}, "a\uFFFD\uFFFD.txt"},
        // A control removed from between stray bytes never joins them into a character.
        NameCase{"removingJoinsNothing", "\xe2\x80\u0085\xae", {}, {}, "\uFFFD\uFFFD\uFFFD"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Downloads, WithoutADownloadsFolderUseTheOneInHome) {
    FakePlatform platform;
    platform.files.downloads.reset();
    Downloads downloads(platform.downloadsPorts());
    EXPECT_EQ(downloads.decideDestination(DownloadRef{1, {}, {}}, "a.txt"), "/home/user/Downloads/a.txt");
}

TEST(Downloads, OverlappingDownloadsKeepTheirOwnFiles) {
    FakePlatform platform;
    Downloads downloads(platform.downloadsPorts());
    const std::string first = downloads.decideDestination(DownloadRef{1, {}, {}}, "notes.txt");
    const std::string second = downloads.decideDestination(DownloadRef{2, {}, {}}, "notes.txt");
    EXPECT_EQ(second, std::string(kFolder) + "notes (1).txt");

    downloads.didFinish(DownloadRef{2, {}, {}});
    downloads.didFinish(DownloadRef{1, {}, {}});
    downloads.didFinish(DownloadRef{1, {}, {}});  // reported twice: nothing more
    const std::vector<std::vector<std::string>> revealed{{second}, {first}};
    EXPECT_EQ(platform.workspace.revealed, revealed);
    EXPECT_EQ(platform.workspace.openedFiles, (std::vector<std::string>{second, first}));
}

struct OriginCase {
    const char* name;
    std::optional<std::string> data, referrer;  // the download's addresses
    std::optional<std::string> recordedData, recordedReferrer;
};

TEST(Downloads, AFinishedFileRecordsWhereItCameFromBeforeAnythingOpensIt) {
    const OriginCase cases[] = {
        {"plain", "https://files.pelko.test/r/report.pdf?v=2", "https://pelko.test/chat/7",
         "https://files.pelko.test/r/report.pdf?v=2", "https://pelko.test/chat/7"},
        {"credentialsAndFragmentsStayOut", "https://user:secret@files.pelko.test/a.zip#part", "http://me@pelko.test/#x",
         "https://files.pelko.test/a.zip", "http://pelko.test/"},
        {"atSignInThePathIsKept", "https://files.pelko.test/u/@me/a.zip", {}, "https://files.pelko.test/u/@me/a.zip", {}},
        {"blobFromAPage", "blob:https://pelko.test/5f2c", "https://pelko.test/chat", {}, "https://pelko.test/chat"},
        {"dataNowhere", "data:text/plain,hello", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        auto url = [&](const std::optional<std::string>& text) { return text ? platform.urls.urlFromString(*text) : std::nullopt; };
        const DownloadRef download{1, url(c.data), url(c.referrer)};
        Downloads downloads(platform.downloadsPorts());
        const std::string path = downloads.decideDestination(download, "file.bin");
        downloads.didFinish(download);
        ASSERT_EQ(platform.downloadOrigins.recorded.size(), 1u);
        const auto& record = platform.downloadOrigins.recorded[0];
        EXPECT_EQ(record.path, path);
        EXPECT_EQ(record.origin, (DownloadOrigin{c.recordedData, c.recordedReferrer}));
        EXPECT_EQ(record.desktopCallsBefore, 0u);
        EXPECT_EQ(platform.workspace.revealed.size(), 1u);
    }
}

TEST(Downloads, AFileThatWouldRunCodeIsRevealedButNotOpened) {
    FakePlatform platform;
    Downloads downloads(platform.downloadsPorts());
    for (const char* name : {"tool.sh", "Run Me.COMMAND", "Pelko.app", "launcher.desktop", "x.fileloc"}) {
        downloads.decideDestination(DownloadRef{1, {}, {}}, name);
        downloads.didFinish(DownloadRef{1, {}, {}});
    }
    EXPECT_EQ(platform.workspace.revealed.size(), 5u);
    EXPECT_TRUE(platform.workspace.openedFiles.empty());
    EXPECT_FALSE(fileMayRunCode("/home/user/Downloads/Pelko-1.2.dmg"));
}

TEST(Downloads, AFailureIsToldLaterAndForgetsTheDownload) {
    FakePlatform platform;
    Downloads downloads(platform.downloadsPorts());
    downloads.decideDestination(DownloadRef{1, {}, {}}, "notes.txt");
    downloads.didFail(DownloadRef{1, {}, {}}, DownloadFailure{false, "The network connection was lost."});
    EXPECT_TRUE(platform.alerts.shown.empty());
    platform.mainQueue.runUntilIdle();
    ASSERT_EQ(platform.alerts.shown.size(), 1u);
    EXPECT_EQ(platform.alerts.shown[0].title, "Download failed");
    EXPECT_EQ(platform.alerts.shown[0].message, "The network connection was lost.");
    EXPECT_TRUE(platform.alerts.shown[0].buttons.empty());

    downloads.didFinish(DownloadRef{1, {}, {}});
    EXPECT_TRUE(platform.workspace.revealed.empty());
    // Its name is free again.
    EXPECT_EQ(downloads.decideDestination(DownloadRef{2, {}, {}}, "notes.txt"), std::string(kFolder) + "notes.txt");

    // A download stopped on purpose, declined a destination say, is no failure.
    downloads.didFail(DownloadRef{2, {}, {}}, DownloadFailure{true, "Operation was cancelled"});
    platform.mainQueue.runUntilIdle();
    EXPECT_EQ(platform.alerts.shown.size(), 1u);
    EXPECT_EQ(downloads.decideDestination(DownloadRef{3, {}, {}}, "notes.txt"), std::string(kFolder) + "notes.txt");
}

}  // namespace
}  // namespace pelko::test
