// The connection component against the test link libraries, loaded as the program loads the
// communication library: by the system's file name, from the program's folder.

#include "QorConnection.h"
#include "QorMsConnection.h"
#include "TestLinkControl.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Whether a library file of that name is mapped into this process (ends up freed or not).
bool IsMapped(const QString& FileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A map list that cannot be opened counts as "not mapped".
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The slash in front and the newline behind tie the match to a whole file name at the end of a
    // maps line. Without them the name of one library could be found inside the path of another.
    const QByteArray needle = ("/" + PlatformLibraryFileName(FileName)).toUtf8() + "\n";
    return maps.readAll().contains(needle);
}

// Every test starts from a fresh unit in the linked test library.
class ConnectionTest : public ::testing::Test
{
protected:
    // The unit's state lives in the library for the whole process, so counters and settings of one
    // test would otherwise reach the next. This resets only the library linked into the program; a
    // variant library keeps a unit of its own, reset through TVariantControl.
    void SetUp() override { TestLink_Reset(); }
};

// Joins the resetting fixture with a gtest parameter. Each parameterised suite below is an alias
// of one instantiation, so a new suite needs only a case type and that alias.
template <class TCase>
class ConnectionCaseTest : public ConnectionTest, public ::testing::WithParamInterface<TCase>
{
};

// ---- Loading ---------------------------------------------------------------------------

TEST_F(ConnectionTest, DefaultsNameTheSystemLibraries)
{
    // Construction alone loads nothing: the name is set, but there is no library and no link until
    // LoadDll.
    TQorConnection c;
    EXPECT_EQ(c.DllName(), "SerQorDL.dll");
    EXPECT_TRUE(c.AutoLoadLibrary());
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_EQ(c.Link(), nullptr);

    TQorMsConnection ms;
    EXPECT_EQ(ms.DllName(), "QorMsBus.dll");
}

TEST_F(ConnectionTest, LoadCreatesTheLinkOfTheSharedTestUnit)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    EXPECT_TRUE(c.IsLoaded());
    ASSERT_NE(c.Link(), nullptr);
    EXPECT_EQ(TestLink_InstanceCount(), 1);

    // The library the connection loaded and the one this program links are one: a value set
    // through the control functions comes back through the loaded link.
    TestLink_SetMemory(163, 0x5A);
    // Starts at a value other than the one stored, so the check below cannot pass without a real
    // read.
    std::int32_t v = 0;
    ASSERT_TRUE(c.Link()->ReadMemory(0x1, 163, &v));
    EXPECT_EQ(v, 0x5A);
    // The newline in the searched text ends the address: without it, 163 would also match a logged
    // 1630.
    EXPECT_NE(std::string(TestLink_Log()).find("ReadMemory 0x1 163\n"), std::string::npos);

    // A second LoadDll keeps what is loaded.
    ISerialLink* first = c.Link();
    // Success here means "a library is loaded", not "a library was loaded just now"; the same
    // pointer and the single create call below show that nothing was made anew.
    EXPECT_TRUE(c.LoadDll());
    EXPECT_EQ(c.Link(), first);
    EXPECT_EQ(TestLink_CallCount("_CreateClassInstance"), 1);
}

// Libraries that must be refused, with nothing left behind.
struct TRefusedCase
{
    const char* DllName;
    const char* Why;
    const char* Reason; // what LoadError() contains
};
// gtest prints a parameter through this operator in test listings and failures; without it the
// case would show as raw bytes.
std::ostream& operator<<(std::ostream& o, const TRefusedCase& c) { return o << c.Why; }

using RefusedLibraryTest = ConnectionCaseTest<TRefusedCase>;

// A refused library may already have been opened, and its exports looked up, before the refusal.
// The test checks that each such step is undone: no link, no version answer, and the file no
// longer mapped.
TEST_P(RefusedLibraryTest, LeavesNoTrace)
{
    const QString name = GetParam().DllName;
    {
        TQorConnection c;
        c.SetDllName(name);
        EXPECT_FALSE(c.LoadDll()) << GetParam().Why;
        // Only a part of the message is compared, so the case table need not carry the rest of the
        // wording.
        EXPECT_TRUE(c.LoadError().contains(QLatin1String(GetParam().Reason))) << qPrintable(c.LoadError());
        EXPECT_FALSE(c.IsLoaded());
        EXPECT_EQ(c.Link(), nullptr);
        FILE_VERSION_DATA v{};
        EXPECT_FALSE(c.GetDllVersion(&v));
        // Checked while the connection still exists, so it is LoadDll itself that must free the
        // library and not the destructor.
        EXPECT_FALSE(IsMapped(name)) << "library not freed: " << GetParam().Why;
        // Retried on the next use, with the same answer.
        EXPECT_FALSE(c.LoadDll());
        EXPECT_FALSE(IsMapped(name));
    }
}

// The cases stop the load at different stages: the name, the file, one of the three exports, or
// the version. Version 3.99.99 is refused although its lower fields exceed 9, because 3 is below 4
// in the first field.
INSTANTIATE_TEST_SUITE_P(
    Connection, RefusedLibraryTest,
    ::testing::Values(TRefusedCase{"NoSuchLibrary.dll", "missing file", "libNoSuchLibrary.so"},
                      TRefusedCase{"", "empty name", "empty library name"},
                      TRefusedCase{"TestSerialLink_NoVersion.dll", "no _GetDLLVersion", "no export _GetDLLVersion"},
                      TRefusedCase{"TestSerialLink_NoCreate.dll", "no _CreateClassInstance",
                                   "no export _CreateClassInstance"},
                      TRefusedCase{"TestSerialLink_NoDestroy.dll", "no _DestroyClassInstance",
                                   "no export _DestroyClassInstance"},
                      TRefusedCase{"TestSerialLink_v4_9_8.dll", "version 4.9.8", "version 4.9.8 is older than 4.9.9"},
                      TRefusedCase{"TestSerialLink_v3_99_99.dll", "version 3.99.99",
                                   "version 3.99.99 is older than 4.9.9"}));

// The version rule, through real libraries, for both connection kinds.
struct TVersionCase
{
    // Selects the connection class, and with it the version rule: true for TQorMsConnection, false
    // for TQorConnection.
    bool Ms;
    const char* DllName;
    bool Accepted;
};
std::ostream& operator<<(std::ostream& o, const TVersionCase& c)
{
    return o << (c.Ms ? "bus rule, " : "serial rule, ") << c.DllName;
}

using VersionRuleTest = ConnectionCaseTest<TVersionCase>;

// The connection is used through a TQorConnection pointer, so the bus cases pass only if LoadDll
// picks the version rule by the object's real type.
TEST_P(VersionRuleTest, AcceptsFromTheMinimumOn)
{
    const auto& p = GetParam();
    std::unique_ptr<TQorConnection> c(p.Ms ? new TQorMsConnection : new TQorConnection);
    c->SetDllName(p.DllName);
    EXPECT_EQ(c->LoadDll(), p.Accepted) << p.DllName;
    // A link must exist exactly when the library was accepted; a result and a link that disagree
    // fail here.
    EXPECT_EQ(c->Link() != nullptr, p.Accepted);
    // An accepted library is rightly still mapped at this point, so only the refused ones are
    // looked for.
    if (!p.Accepted) {
        EXPECT_FALSE(IsMapped(p.DllName));
    }
}

// The serial rule starts at 4.9.9 and the bus rule at 1.4, so the same file can be judged both
// ways: 2.0 and 4.9.8 fail the first and pass the second. Version 4.10.0 shows that fields are
// compared as numbers: 10 is above 9, though as text "10" would sort before "9".
INSTANTIATE_TEST_SUITE_P(
    Connection, VersionRuleTest,
    ::testing::Values(TVersionCase{false, "TestSerialLink_v3_99_99.dll", false},
                      TVersionCase{false, "TestSerialLink_v4_9_8.dll", false},
                      TVersionCase{false, "TestSerialLink_v4_9_9.dll", true},
                      TVersionCase{false, "TestSerialLink_v4_10_0.dll", true},
                      TVersionCase{false, "TestSerialLink.dll", true},      // 5.0.0
                      TVersionCase{false, "TestMsBus_v2_0.dll", false},     // 2.0 < 4.9.9
                      TVersionCase{true, "TestMsBus_v0_9.dll", false},
                      TVersionCase{true, "TestMsBus_v1_3.dll", false},      // 1.3.99: Release ignored
                      TVersionCase{true, "TestMsBus_v1_4.dll", true},       // 1.4.0
                      TVersionCase{true, "TestMsBus_v2_0.dll", true},
                      TVersionCase{true, "TestSerialLink_v4_9_8.dll", true}));

// Version records set at run time: unsigned comparison field by field, Build ignored.
struct TRecordCase
{
    // Unsigned like the record they fill: 0x80000000 held in a signed 32-bit field would be
    // negative and lose against any minimum.
    std::uint32_t Major, Minor, Release, Build;
    bool Serial; // accepted by the serial rule
    bool Ms;     // accepted by the second bus rule
};
std::ostream& operator<<(std::ostream& o, const TRecordCase& c)
{
    return o << c.Major << '.' << c.Minor << '.' << c.Release << '.' << c.Build;
}

using VersionRecordTest = ConnectionCaseTest<TRecordCase>;

TEST_P(VersionRecordTest, ComparesUnsignedFieldsInOrder)
{
    const auto& p = GetParam();
    // Must come before loading, because LoadDll reads the record and decides on it at once.
    TestLink_SetVersion(p.Major, p.Minor, p.Release, p.Build);
    TQorConnection serial;
    serial.SetDllName("TestSerialLink.dll");
    EXPECT_EQ(serial.LoadDll(), p.Serial);
    // The serial connection may still hold the library here. Both connections read the one record
    // set above, so any difference in the results comes from their rules.
    TQorMsConnection ms;
    ms.SetDllName("TestSerialLink.dll");
    EXPECT_EQ(ms.LoadDll(), p.Ms);
}

// The first field that differs from the minimum decides. For 4.8.100 the serial rule finds 4 equal
// to 4, then 8 below 9, and refuses without regard to the 100. The bus rule accepts the same
// record at its first field, since 4 is above 1.
INSTANTIATE_TEST_SUITE_P(
    Connection, VersionRecordTest,
    ::testing::Values(TRecordCase{4, 9, 9, 0, true, true},
                      TRecordCase{4, 9, 8, 0xFFFFFFFF, false, true},  // Build never helps
                      TRecordCase{4, 8, 100, 0, false, true},         // Minor decides first
                      TRecordCase{3, 100, 100, 0, false, true},       // Major decides first
                      TRecordCase{4, 9, 0x80000000u, 0, true, true},  // unsigned, not negative
                      TRecordCase{0x80000000u, 0, 0, 0, true, true},
                      TRecordCase{1, 4, 0, 0, false, true},
                      TRecordCase{1, 3, 0xFFFFFFFF, 0, false, false}, // Release ignored by the bus rule
                      TRecordCase{0, 0, 0, 0, false, false}));

TEST_F(ConnectionTest, VersionExportThatFailsRefusesTheLibrary)
{
    // Makes the version export answer 0, which means that it filled no record.
    TestLink_SetVersionResult(0);
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    EXPECT_FALSE(c.LoadDll());
    EXPECT_EQ(c.LoadError(), QStringLiteral("the library reports no version"));
    EXPECT_EQ(c.Link(), nullptr);
    // The version is settled before any link is created, so a refused library never has to destroy
    // one.
    EXPECT_EQ(TestLink_CallCount("_CreateClassInstance"), 0);

    TestLink_SetVersionResult(1);
    // The same connection object recovers once the export answers, and success also clears the
    // earlier error text.
    EXPECT_TRUE(c.LoadDll());
    EXPECT_TRUE(c.LoadError().isEmpty());
}

TEST_F(ConnectionTest, LibraryThatGivesNoLinkCountsAsAbsent)
{
    // One failure only is queued, so the LoadDll at the end of this test meets normal service
    // again.
    TestLink_FailNext("_CreateClassInstance", 1, 0);
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    EXPECT_FALSE(c.LoadDll());
    EXPECT_EQ(c.LoadError(), QStringLiteral("the library gave no link object"));
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_EQ(c.Link(), nullptr);
    // Nothing to destroy, and nothing destroyed.
    c.UnloadDll();
    // The destroy export is called only for a link that was really created; here there was none to
    // hand to it.
    EXPECT_EQ(TestLink_CallCount("_DestroyClassInstance"), 0);

    EXPECT_TRUE(c.LoadDll());
    EXPECT_NE(c.Link(), nullptr);
}

TEST_F(ConnectionTest, FailedLoadIsRetriedAndSucceedsOnceTheNameIsFixed)
{
    TQorConnection c;
    c.SetDllName("SerQorDL_NotThere.dll");
    // Two failures in a row show that a failed attempt leaves the connection neither loaded nor
    // stuck; the name must stay open to change afterwards.
    EXPECT_FALSE(c.LoadDll());
    EXPECT_FALSE(c.LoadDll());
    c.SetDllName("TestSerialLink.dll"); // accepted: nothing is loaded
    EXPECT_TRUE(c.LoadDll());
    EXPECT_NE(c.Link(), nullptr);
}

// ---- Version query ---------------------------------------------------------------------

TEST_F(ConnectionTest, GetDllVersionNeedsALoadedLibraryAndARecord)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink_v4_10_0.dll");
    // Filled with ones so that a refused query which still wrote to the record would be noticed.
    FILE_VERSION_DATA v{1, 1, 1, 1};
    EXPECT_FALSE(c.GetDllVersion(&v));
    EXPECT_EQ(v.Major, 1u); // untouched

    ASSERT_TRUE(c.LoadDll());
    // A missing record is refused even though the library is loaded and could answer.
    EXPECT_FALSE(c.GetDllVersion(nullptr));
    ASSERT_TRUE(c.GetDllVersion(&v));
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Minor, 10u);
    EXPECT_EQ(v.Release, 0u);
    // The acceptance rule ignores Build, but the query still hands it over.
    EXPECT_EQ(v.Build, 7u);
}

TEST_F(ConnectionTest, GetDllVersionPassesOnTheLibrarysAnswer)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    // Queued only after loading: LoadDll calls the same export for its version check and would use
    // up the failure itself.
    TestLink_FailNext("_GetDLLVersion", 1, 0);
    FILE_VERSION_DATA v{};
    EXPECT_FALSE(c.GetDllVersion(&v));
    // Succeeds because the library is asked anew on each query; a remembered failure would still
    // answer false here.
    EXPECT_TRUE(c.GetDllVersion(&v));
    EXPECT_EQ(v.Major, 5u);
}

TEST_F(ConnectionTest, VersionRuleWithoutLibraryRefuses)
{
    TQorConnection c;
    // With no library there is no version to compare, and that counts as refused rather than
    // accepted.
    EXPECT_FALSE(c.ControllaVersioneDll());
    TQorMsConnection ms;
    EXPECT_FALSE(ms.ControllaVersioneDll());
}

// ---- DllName ---------------------------------------------------------------------------

TEST_F(ConnectionTest, DllNameChangeIgnoredWhileLoadedEffectiveAfterUnload)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    // This name belongs to a version the serial rule refuses, so a switch of libraries could not
    // go unnoticed in the version read below.
    c.SetDllName("TestSerialLink_v4_9_8.dll");
    EXPECT_EQ(c.DllName(), "TestSerialLink.dll");
    FILE_VERSION_DATA v{};
    ASSERT_TRUE(c.GetDllVersion(&v));
    EXPECT_EQ(v.Major, 5u);

    // Unloading is what makes the name changeable again, so it must come before the next
    // SetDllName.
    c.UnloadDll();
    c.SetDllName("TestSerialLink_v4_9_9.dll");
    EXPECT_EQ(c.DllName(), "TestSerialLink_v4_9_9.dll");
    ASSERT_TRUE(c.LoadDll());
    ASSERT_TRUE(c.GetDllVersion(&v));
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Release, 9u);
}

TEST_F(ConnectionTest, PublishedPropertiesGoThroughTheSetters)
{
    TQorConnection c;
    // For a declared property setProperty returns true. An undeclared name would only become a
    // dynamic property and return false, so this also checks that the name is published.
    EXPECT_TRUE(c.setProperty("DllName", QStringLiteral("TestSerialLink.dll")));
    EXPECT_TRUE(c.setProperty("AutoLoadLibrary", false));
    EXPECT_FALSE(c.AutoLoadLibrary());
    // AutoLoadLibrary is kept but never consulted: the library still loads on first use.
    ASSERT_TRUE(c.LoadDll());
    // The result is not checked, because it tells only that the property was written and not
    // whether the setter kept the value. The read below settles that.
    c.setProperty("DllName", QStringLiteral("Other.dll"));
    EXPECT_EQ(c.property("DllName").toString(), "TestSerialLink.dll");
}

// ---- Unloading -------------------------------------------------------------------------

struct TUnloadCase
{
    bool Connected;
    const char* Expected; // the log from UnloadDll on
};
std::ostream& operator<<(std::ostream& o, const TUnloadCase& c)
{
    return o << (c.Connected ? "connected" : "not connected");
}

using UnloadTest = ConnectionCaseTest<TUnloadCase>;

TEST_P(UnloadTest, SaysGoodbyeThenDestroysTheLink)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    // The state is set on the unit after loading, and UnloadDll finds it out by asking the link.
    TestLink_SetConnected(GetParam().Connected);
    // Drops the calls made while loading, so the log compared below holds the unload alone.
    TestLink_ClearLog();
    c.UnloadDll();
    // The order matters as much as the calls: IsConnected chooses between Disconnect and Release,
    // and both need a link that is still alive, so the destroy call comes last.
    EXPECT_STREQ(TestLink_Log(), GetParam().Expected);
    EXPECT_FALSE(c.IsLoaded());
    EXPECT_EQ(c.Link(), nullptr);
    EXPECT_EQ(TestLink_InstanceCount(), 0);

    // Unloading again does nothing.
    TestLink_ClearLog();
    c.UnloadDll();
    // Not even IsConnected is asked the second time, since there is no link left to ask.
    EXPECT_STREQ(TestLink_Log(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Connection, UnloadTest,
    ::testing::Values(TUnloadCase{true, "IsConnected\nDisconnect\n_DestroyClassInstance\n"},
                      TUnloadCase{false, "IsConnected\nRelease\n_DestroyClassInstance\n"}));

TEST_F(ConnectionTest, UnloadFreesTheLibraryAndLoadStartsAfresh)
{
    // A variant is used because TestSerialLink is linked into this program and stays mapped
    // whatever the connection does. This file is held by the connection alone.
    const QString name = "TestSerialLink_v4_9_9.dll";
    TQorConnection c;
    c.SetDllName(name);
    ASSERT_TRUE(c.LoadDll());
    EXPECT_TRUE(IsMapped(name));
    c.UnloadDll();
    EXPECT_FALSE(IsMapped(name));
    ASSERT_TRUE(c.LoadDll());
    EXPECT_TRUE(IsMapped(name));
}

// The variant's own control functions, from a hold on the library that this test keeps
// (straight from the system loader, so it counts apart from the connection's own module):
// the unit and its log outlive the connection's unloading.
struct TVariantControl
{
    // One hold on the library, owned by this object. The function pointers below lead into that
    // library and may be called only while the hold lasts.
    void* Handle = nullptr;
    TTestLinkReset Reset = nullptr;
    TTestLinkSetConnected SetConnected = nullptr;
    TTestLinkLog Log = nullptr;
    TTestLinkGetInt InstanceCount = nullptr;

    // A failed ASSERT returns from the test at once; the destructor gives the hold back on that
    // path too.
    ~TVariantControl() { Unload(); }

    bool Load(const QString& Name)
    {
        // A full path makes dlopen take exactly this file without searching. As the connection
        // loads the same file, the loader gives both one copy, and so one unit with one log.
        const QString file = ProgramFolder() + "/" + PlatformLibraryFileName(Name);
        // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps
        // the variant's names out of the lookup of other libraries.
        Handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle)
            return false;
        // The lookup must go through the handle: calling TestLink_Reset by its plain name would
        // reach the unit of the linked library, not the one of this variant.
        Reset = reinterpret_cast<TTestLinkReset>(dlsym(Handle, "TestLink_Reset"));
        SetConnected = reinterpret_cast<TTestLinkSetConnected>(dlsym(Handle, "TestLink_SetConnected"));
        Log = reinterpret_cast<TTestLinkLog>(dlsym(Handle, "TestLink_Log"));
        InstanceCount = reinterpret_cast<TTestLinkGetInt>(dlsym(Handle, "TestLink_InstanceCount"));
        // A missing function gives false with Handle still open; the destructor closes it.
        return Reset && SetConnected && Log && InstanceCount;
    }
    void Unload()
    {
        if (Handle)
            dlclose(Handle);
        // Clearing the handle lets an explicit Unload be followed by the destructor without
        // closing the library twice.
        Handle = nullptr;
    }
};

using MsUnloadTest = ConnectionCaseTest<bool>;

TEST_P(MsUnloadTest, DestroysTheLinkWithoutDisconnectOrRelease)
{
    TVariantControl unit;
    ASSERT_TRUE(unit.Load("TestMsBus_v1_4.dll"));
    unit.Reset();
    {
        // The inner block ends the connection before the log is read, so the comparison also shows
        // that the destructor adds nothing after UnloadDll.
        TQorMsConnection c;
        c.SetDllName("TestMsBus_v1_4.dll");
        ASSERT_TRUE(c.LoadDll());
        unit.SetConnected(GetParam());
        // Only one arm of the condition runs, so this adds exactly one IsConnected to the log. The
        // one in the expected text comes from here, and the unload itself asks nothing.
        ASSERT_TRUE(GetParam() ? c.Link()->IsConnected() : !c.Link()->IsConnected());
        c.UnloadDll();
        EXPECT_FALSE(c.IsLoaded());
    }
    EXPECT_STREQ(unit.Log(), "_GetDLLVersion\n_CreateClassInstance\nIsConnected\n_DestroyClassInstance\n");
    EXPECT_EQ(unit.InstanceCount(), 0);
}

// Once a base class destructor runs, virtual calls no longer reach the derived class. If the
// unloading were left to the base, the log would show IsConnected and then Disconnect or Release
// before the destroy call.
TEST_P(MsUnloadTest, DestroyingALoadedMsConnectionUsesItsOwnUnload)
{
    TVariantControl unit;
    ASSERT_TRUE(unit.Load("TestMsBus_v2_0.dll"));
    unit.Reset();
    // Set before loading, so both states are in force for the whole life of the connection.
    unit.SetConnected(GetParam());
    {
        TQorMsConnection c;
        c.SetDllName("TestMsBus_v2_0.dll");
        ASSERT_TRUE(c.LoadDll());
    }
    EXPECT_STREQ(unit.Log(), "_GetDLLVersion\n_CreateClassInstance\n_DestroyClassInstance\n");
    EXPECT_EQ(unit.InstanceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Connection, MsUnloadTest, ::testing::Bool());

TEST_F(ConnectionTest, DestroyingALoadedConnectionDisconnectsAndFrees)
{
    const QString name = "TestSerialLink_v4_10_0.dll";
    TVariantControl unit;
    ASSERT_TRUE(unit.Load(name));
    unit.Reset();
    {
        TQorConnection c;
        c.SetDllName(name);
        ASSERT_TRUE(c.LoadDll());
        ASSERT_EQ(unit.InstanceCount(), 1);
    }
    // Disconnect without any SetConnected call shows that a freshly reset unit counts as
    // connected. The log must be read before unit.Unload, since its text belongs to the library.
    EXPECT_STREQ(unit.Log(),
                 "_GetDLLVersion\n_CreateClassInstance\nIsConnected\nDisconnect\n_DestroyClassInstance\n");
    EXPECT_EQ(unit.InstanceCount(), 0);
    // The test's own hold would keep the file mapped, so it has to go before the connection's part
    // can be judged.
    unit.Unload();
    EXPECT_FALSE(IsMapped(name)); // the connection let go of its hold, too
}

TEST_F(ConnectionTest, OwnerDestroysItsConnection)
{
    auto* owner = new QObject;
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching the dead object.
    QPointer<TQorConnection> c = new TQorConnection(owner);
    c->SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c->LoadDll());
    EXPECT_EQ(c->Owner(), owner);
    delete owner;
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(TestLink_InstanceCount(), 0);
    // Deletion through the owner takes the full unload path, with the goodbye to the unit
    // included.
    EXPECT_EQ(TestLink_CallCount("Disconnect"), 1);
}

TEST_F(ConnectionTest, UnloadHoldsTheLock)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    std::atomic<bool> unloaded{false};
    // Declared outside the block so that it can be joined after the lock is released. Joining
    // inside would wait forever, as the unload needs that lock.
    std::thread other;
    {
        TCriticalSectionLocker hold(c.Lock());
        other = std::thread([&] {
            c.UnloadDll();
            unloaded = true;
        });
        // The unload cannot pass while this thread holds the lock.
        for (int i = 0; i < 50 && !unloaded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(unloaded);
        // The link still exists, so the unload waits before destroying anything and not merely
        // before returning.
        EXPECT_EQ(TestLink_InstanceCount(), 1);
    }
    other.join();
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(TestLink_InstanceCount(), 0);
}

// ---- The lock --------------------------------------------------------------------------

TEST_F(ConnectionTest, LockIsReentrantWithinAThread)
{
    TQorConnection c;
    TCriticalSection& lock = c.Lock();
    EXPECT_EQ(&lock, &c.Lock());
    lock.Acquire();
    // A lock that did not count entries by its own thread would refuse here. Each entry needs its
    // own Release, hence the two below.
    EXPECT_TRUE(lock.TryAcquire());
    lock.Release();
    lock.Release();
}

TEST_F(ConnectionTest, LockExcludesAnotherThread)
{
    TQorConnection c;
    TCriticalSectionLocker hold(c.Lock());
    TCriticalSectionLocker again(c.Lock()); // re-entered
    // Starts as true, so the test fails unless the other thread really ran and was refused.
    bool otherGotIt = true;
    // The attempt needs a second thread, because this one would simply re-enter. Joining at once
    // makes the result ready for the check below.
    std::thread([&] { otherGotIt = c.Lock().TryAcquire(); if (otherGotIt) c.Lock().Release(); }).join();
    EXPECT_FALSE(otherGotIt);
}

TEST_F(ConnectionTest, LockSerialisesLinkCallsOfTwoThreads)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    ASSERT_TRUE(c.LoadDll());
    // Two threads do read-modify-write on one address, each through WithLink: no update is lost.
    constexpr int Rounds = 500;
    // Each round reads the value and writes it back plus one. The yield in between invites the
    // other thread in, so without the lock both could read the same value and one increment would
    // vanish.
    auto worker = [&] {
        for (int i = 0; i < Rounds; ++i)
            c.WithLink([](ISerialLink* Link) {
                std::int32_t v = 0;
                Link->ReadMemory(0x1, 200, &v);
                std::this_thread::yield();
                return Link->WriteMemory(0x1, 200, v + 1);
            });
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // Address 200 starts at 0 after the reset, so two threads of 500 rounds must end at 1000.
    EXPECT_EQ(TestLink_GetMemory(200), 2 * Rounds);
}

// ---- Is a unit there ------------------------------------------------------------------

struct TUnitThereCase
{
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* Name;
    bool Load;
    bool Connected;
    bool Expected;
};

std::ostream& operator<<(std::ostream& os, const TUnitThereCase& c) { return os << c.Name; }

using UnitThereTest = ConnectionCaseTest<TUnitThereCase>;

TEST_P(UnitThereTest, AsksTheLinkUnderTheLockAndNeverLoads)
{
    const TUnitThereCase& p = GetParam();
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    if (p.Load) {
        ASSERT_TRUE(c.LoadDll());
    }
    // The state is set even when nothing is loaded. In the NotLoaded case the unit is connected
    // and the answer is still false, because the connection has no link to ask.
    TestLink_SetConnected(p.Connected);
    TestLink_ClearLog();
    EXPECT_EQ(c.IsUnitConnected(), p.Expected);
    EXPECT_EQ(c.IsLoaded(), p.Load);
    // An empty log for the unloaded case rules out a hidden load, which would have left its
    // version and create calls there.
    EXPECT_STREQ(TestLink_Log(), p.Load ? "IsConnected\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Connection, UnitThereTest,
    ::testing::Values(TUnitThereCase{"NotLoaded", false, true, false},
                      TUnitThereCase{"Connected", true, true, true},
                      TUnitThereCase{"NotConnected", true, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConnectionTest, WithLinkRunsOnlyOnALoadedLinkAndHoldsTheLock)
{
    TQorConnection c;
    c.SetDllName("TestSerialLink.dll");
    bool ran = false;
    // The body sets the flag and returns true in one expression, so a false result together with
    // an unset flag means that the body was never entered.
    EXPECT_FALSE(c.WithLink([&](ISerialLink*) { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(c.IsLoaded());

    ASSERT_TRUE(c.LoadDll());
    bool otherGotTheLock = true;
    EXPECT_TRUE(c.WithLink([&](ISerialLink* Link) {
        EXPECT_EQ(Link, c.Link());
        // The lock is tried from a second thread, since a try from inside the body would succeed
        // by re-entry and prove nothing.
        std::thread([&] {
            otherGotTheLock = c.Lock().TryAcquire();
            if (otherGotTheLock)
                c.Lock().Release();
        }).join();
        return true;
    }));
    EXPECT_FALSE(otherGotTheLock);
    EXPECT_FALSE(c.WithLink([](ISerialLink*) { return false; }));  // the body's answer

    // After an unload WithLink refuses again instead of passing on the old link or loading a new
    // one.
    c.UnloadDll();
    ran = false;
    EXPECT_FALSE(c.WithLink([&](ISerialLink*) { return ran = true; }));
    EXPECT_FALSE(ran);
}

// ---- Connection changes ----------------------------------------------------------------

TEST_F(ConnectionTest, ReportedChangesComeOutAndTheCallbackIsClearedBeforeTheLinkGoes)
{
    TVariantControl unit;
    ASSERT_TRUE(unit.Load("TestSerialLink_Callback.dll"));
    unit.Reset();
    // Lives outside the inner block because the connection may still report a change while it is
    // being destroyed.
    std::vector<std::pair<int, int>> changes;
    {
        TQorConnection c;
        // A lambda connected without a context object is called directly in the thread that emits,
        // so the changes are in the list as soon as the link call returns.
        QObject::connect(&c, &TQorConnection::ConnectionChanged,
                         [&](int Port, int Change) { changes.emplace_back(Port, Change); });
        c.SetDllName("TestSerialLink_Callback.dll");
        ASSERT_TRUE(c.LoadDll());
        // The port is set first, so both reports carry 4. The unit starts connected, which makes
        // Disconnect the first change and Connect the second.
        ASSERT_TRUE(c.WithLink([](ISerialLink* Link) { return Link->SetPort(4) && Link->Disconnect() && Link->Connect(); }));
        EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{4, CC_DISCONNECTED}, {4, CC_CONNECTED}}));
        c.UnloadDll();  // disconnects: reported, then the callback goes
        EXPECT_EQ(changes.size(), 3u);
    }
    // The callback is cleared after Disconnect, so that the last change still arrives, and before
    // the link is destroyed, so that the library keeps no way back to a connection that is going.
    EXPECT_STREQ(unit.Log(), "_GetDLLVersion\n_CreateClassInstance\n_SetConnectionCallback set\n"
                             "SetPort 4\nDisconnect\nConnect\n"
                             "IsConnected\nDisconnect\n_SetConnectionCallback clear\n_DestroyClassInstance\n");
    EXPECT_EQ(unit.InstanceCount(), 0);
}

} // namespace
