// The start addresses: credentials from the command line, the portal address, the local
// pages, the about page.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "frame/StartAddress.h"
#include "platform/System.h"

namespace {

const DeploymentSettings kSettings{u"portal.test", u"https", u"http://127.0.0.1:9/probe", u""};

struct Split {
    const char16_t* line;
    const char16_t* user;
    const char16_t* password;
};

TEST(StartAddress, CommandLineSplitsAtTheFirstAmpersand) {
    const Split cases[] = {
        {u"alice&s3cr&t", u"alice", u"s3cr&t"},
        {u"nopass", u"", u"nopass"},
        {u"&", u"", u""},
        {u"&pw", u"", u"pw"},
        {u"user&", u"user", u""},
        {u"\"a b\"&'c d'", u"\"a b\"", u"'c d'"},
        {u"/etc/passwd", u"", u"/etc/passwd"},
    };
    for (const Split& c : cases) {
        Credentials cr = SplitCommandLine(c.line);
        EXPECT_EQ(cr.user, c.user) << ToUtf8(c.line);
        EXPECT_EQ(cr.password, c.password) << ToUtf8(c.line);
    }
}

TEST(StartAddress, PortalReceivesUserAndPasswordIntact) {
    EXPECT_EQ(PortalStartAddress(kSettings, SplitCommandLine(u"alice&s3cr&t")),
              u"https://portal.test/?user=alice&pw=s3cr%26t");
    // Whatever the user typed comes back out of the query unchanged.
    const char16_t* lines[] = {u"a b&c d", u"x&#+%&=?", u"jürgen&пароль密码", u"\"q\"&'q'",
                               u"nopass"};
    for (const char16_t* line : lines) {
        Credentials cr = SplitCommandLine(line);
        QUrl url(QString::fromStdU16String(PortalStartAddress(kSettings, cr)));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.host(), "portal.test");
        QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue("user", QUrl::FullyDecoded).toStdU16String(), cr.user);
        EXPECT_EQ(query.queryItemValue("pw", QUrl::FullyDecoded).toStdU16String(), cr.password);
        EXPECT_EQ(query.queryItems().size(), 2);
    }
}

TEST(StartAddress, LocalPagesAreFileAddressesInTheWorkingDirectory) {
    EXPECT_EQ(LocalStartAddress(u"/home/a", TRUE), u"file:///home/a/request.html");
    EXPECT_EQ(LocalStartAddress(u"/home/a", FALSE),
              u"file:///home/a/offline/main.debug.htm?pc_is_offline=1");
    EXPECT_EQ(LocalStartAddress(u"/", TRUE), u"file:///request.html");
    EXPECT_EQ(LocalStartAddress(u"/", FALSE), u"file:///offline/main.debug.htm?pc_is_offline=1");
    // Characters that mean something in an address stay part of the path.
    QUrl odd(QString::fromStdU16String(LocalStartAddress(u"/tmp/a #b?c%d", TRUE)));
    EXPECT_EQ(odd.toLocalFile(), "/tmp/a #b?c%d/request.html");
    EXPECT_TRUE(odd.query().isEmpty());
}

TEST(StartAddress, PathsAndArgumentsKeepTheirBytes) {
    // Bytes that are not UTF-8 survive the trip through the wide strings one by one; UTF-8
    // reads as its characters.
    const std::string bytes[] = {
        "plain",
        "j\xc3\xbcrgen",     // UTF-8
        "caf\xe9",           // Latin-1
        "\xc3",              // a sequence cut off
        "\xe2\x82",          // the same, longer
        "\xc0\xaf",          // an overlong form
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\x80\xbf",          // continuation bytes alone
        "\xf0\x9f\x98\x80",  // four bytes
        "\xf0\x90\x82\x80",  // four bytes whose second UTF-16 half looks like a carried byte
        // mixed:
        "a\xff\xf0\x9f\x98\x80"
        "b",
    };
    for (const std::string& b : bytes) {
        CString wide = FromNativeBytes(b);
        EXPECT_EQ(ToNativeBytes(wide), b) << b;
        QByteArray utf8 = QByteArray::fromStdString(b);
        if (QString::fromUtf8(utf8).toUtf8() == utf8) {
            EXPECT_EQ(wide, QString::fromUtf8(utf8).toStdU16String()) << b;
        }
    }
    EXPECT_EQ(FromNativeBytes("caf\xe9"), u"caf\xdce9");

    // A working directory named with a Latin-1 byte, and a command line typed in Latin-1.
    EXPECT_EQ(LocalStartAddress(FromNativeBytes("/tmp/caf\xe9"), TRUE),
              u"file:///tmp/caf%E9/request.html");
    EXPECT_EQ(PortalStartAddress(kSettings, SplitCommandLine(FromNativeBytes("j\xfcrgen&p\xe4ss"))),
              u"https://portal.test/?user=j%FCrgen&pw=p%E4ss");
}

TEST(StartAddress, AboutPageUsesTheSameSchemeAndHost) {
    EXPECT_EQ(AboutAddress(kSettings), u"https://portal.test/about/index.htm?v3.7.1.1607051743");
    DeploymentSettings plain = kSettings;
    plain.portalScheme = u"http";
    EXPECT_EQ(AboutAddress(plain), u"http://portal.test/about/index.htm?v3.7.1.1607051743");
}

TEST(StartAddress, EnvironmentOverridesTheBuiltInSettings) {
    setenv("TESSERA_PORTAL_HOST", "127.0.0.1:8080", 1);
    setenv("TESSERA_PORTAL_SCHEME", "http", 1);
    DeploymentSettings s = ReadDeploymentSettings();
    EXPECT_EQ(s.portalHost, u"127.0.0.1:8080");
    EXPECT_EQ(s.portalScheme, u"http");
    unsetenv("TESSERA_PORTAL_HOST");
    unsetenv("TESSERA_PORTAL_SCHEME");
    s = ReadDeploymentSettings();
    EXPECT_EQ(s.portalHost, FromUtf8(TESSERA_PORTAL_HOST));
    EXPECT_EQ(s.portalScheme, u"https");
}

}  // namespace
