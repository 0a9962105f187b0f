// CMyContextMenu of the real CorvinaShell library, loaded as the host loads it.
#include "platform/shell_ext.h"
#include "shellext/handler_loader.h"
#include "shellext/invocation.h"

#include "shellext_fixture.h"

#include <dlfcn.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using namespace shellexttest;

namespace {

// The class id asked of the library's DllGetClassObject; SetUp turns it into a GUID with
// ParseGuid.
constexpr char kCorvinaClsid[] = "{F57F0C60-755D-40B1-B210-461F82783021}";

// A selection that has no file drop.
class EmptyDataObject final : public IDataObject {
public:
    // The object refuses every interface and AddRef/Release keep no count, as the test owns it on
    // the stack.
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // GetFileDrop fails, so Initialize sees a selection without files.
    HRESULT GetFileDrop(std::vector<std::string>*) override { return E_FAIL; }
};

class HandlerTest : public ShellextTest {
protected:
    void SetUp() override {
        ShellextTest::SetUp();
        // RTLD_NOW resolves every symbol at load, so a missing one fails here, and RTLD_LOCAL
        // keeps the library's symbols out of global lookup.
        library_ = dlopen(Library("Corvina").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        getClassObject_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(library_, "DllGetClassObject"));
        canUnload_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(library_, "DllCanUnloadNow"));
        ASSERT_TRUE(getClassObject_ && canUnload_);
        void* object = nullptr;
        // The factory comes from the class id, then the menu object from it, then its init
        // interface, the order a host uses.
        ASSERT_EQ(getClassObject_(*ParseGuid(kCorvinaClsid), IID_IClassFactory, &object), S_OK);
        factory_ = static_cast<IClassFactory*>(object);
        ASSERT_EQ(factory_->CreateInstance(nullptr, IID_IContextMenu, &object), S_OK);
        menu_ = static_cast<IContextMenu*>(object);
        ASSERT_EQ(menu_->QueryInterface(IID_IShellExtInit, &object), S_OK);
        init_ = static_cast<IShellExtInit*>(object);
    }
    // The interfaces are released before dlclose, so no object's code is unloaded while the object
    // is still in use.
    void TearDown() override {
        if (init_) init_->Release();
        if (menu_) menu_->Release();
        if (library_) dlclose(library_);
    }
    // By default: no flags and verb 0 by number, the only command the handler accepts.
    HRESULT Invoke(uint32_t mask = 0, const char* verb = MakeIntVerb(0)) {
        CMINVOKECOMMANDINFO info;
        info.fMask = mask;
        info.lpVerb = verb;
        return menu_->InvokeCommand(&info);
    }
    void Select(const std::vector<std::string>& paths) {
        // PathSelection carries the paths as a data object; Initialize must accept it.
        shellext::PathSelection selection(paths);
        ASSERT_EQ(init_->Initialize(nullptr, &selection, nullptr), S_OK);
    }

    void* library_ = nullptr;
    DllGetClassObjectFn getClassObject_ = nullptr;
    DllCanUnloadNowFn canUnload_ = nullptr;
    IClassFactory* factory_ = nullptr;
    IContextMenu* menu_ = nullptr;
    IShellExtInit* init_ = nullptr;
};

}  // namespace

TEST_F(HandlerTest, ClassObjectAndUnloading) {
    void* object = nullptr;
    // An unknown class id gives CLASS_E_CLASSNOTAVAILABLE and leaves the out pointer null.
    EXPECT_EQ(getClassObject_(*ParseGuid("{7E8EE266-CCE7-4E14-AC96-C0ED83742EDA}"), IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // A non-null outer object is refused, since aggregation is not supported.
    EXPECT_EQ(factory_->CreateInstance(reinterpret_cast<IUnknown*>(menu_), IID_IContextMenu, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory_->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);

    // DllCanUnloadNow gives S_FALSE while an object lives or the server is locked, and S_OK once
    // all are released and unlocked.
    EXPECT_EQ(canUnload_(), S_FALSE);  // our object is alive
    init_->Release();
    init_ = nullptr;
    menu_->Release();
    menu_ = nullptr;
    EXPECT_EQ(canUnload_(), S_OK);
    factory_->LockServer(true);
    EXPECT_EQ(canUnload_(), S_FALSE);
    factory_->LockServer(false);
    EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(HandlerTest, MenuItemUnlessDefaultOnly) {
    shellext::RecordingMenu defaultOnly;
    // With CMF_DEFAULTONLY nothing is inserted.
    EXPECT_EQ(menu_->QueryContextMenu(&defaultOnly, 0, 100, 200, CMF_DEFAULTONLY), S_OK);
    EXPECT_TRUE(defaultOnly.Items().empty());

    shellext::RecordingMenu menu;
    menu.InsertItem(0, 1, "Open");
    menu.InsertItem(1, 2, "Copy");
    // Inserted at index 1 with first id 100: one id is used, so the result is MakeSuccess(1), the
    // item takes id 100 and "Copy" moves to index 2.
    EXPECT_EQ(menu_->QueryContextMenu(&menu, 1, 100, 200, CMF_NORMAL), MakeSuccess(1));
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[1].text, "Convert with Corvina");
    EXPECT_EQ(menu.Items()[1].commandId, 100u);
    EXPECT_TRUE(menu.Items()[1].hasBitmap);
}

TEST_F(HandlerTest, CommandStrings) {
    char text[64];
    char16_t wide[64];
    EXPECT_EQ(menu_->GetCommandString(0, GCS_HELPTEXTA, nullptr, text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Convert selected files with Corvina");
    EXPECT_EQ(menu_->GetCommandString(0, GCS_HELPTEXTW, nullptr, wide, 64), S_OK);
    EXPECT_EQ(std::u16string(wide), u"Convert selected files with Corvina");

    // A short buffer gets what fits and a terminator; size 0 is not written to.
    char shortText[8];
    // Eight chars hold "Convert" (7) plus the terminator.
    EXPECT_EQ(menu_->GetCommandString(0, GCS_HELPTEXTA, nullptr, shortText, sizeof shortText), S_OK);
    EXPECT_STREQ(shortText, "Convert");
    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(menu_->GetCommandString(0, GCS_HELPTEXTA, nullptr, untouched, 0), S_OK);
    EXPECT_EQ(untouched[0], 'x');

    struct Case {
        uintptr_t offset;
        uint32_t kind;
        HRESULT result;
    };
    // Validation passes for offset 0, verbs are not offered, and any offset but 0 is invalid.
    for (const Case c : {Case{0, GCS_VALIDATEA, S_OK}, Case{0, GCS_VALIDATEW, S_OK}, Case{0, GCS_VERBA, E_INVALIDARG},
                         Case{0, GCS_VERBW, E_INVALIDARG}, Case{1, GCS_HELPTEXTA, E_INVALIDARG},
                         Case{1, GCS_VALIDATEA, E_INVALIDARG}}) {
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(menu_->GetCommandString(c.offset, c.kind, nullptr, text, sizeof text), c.result)
            << c.offset << " " << c.kind;
        // Only help text writes the buffer; every other kind must leave it filled with 'x'.
        if (c.kind != GCS_HELPTEXTA) {
            EXPECT_EQ(text[0], 'x') << c.kind;
        }
    }
}

TEST_F(HandlerTest, InitializeNeedsAFileDrop) {
    // A null data object and one without a file drop both give E_INVALIDARG.
    EXPECT_EQ(init_->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
    EmptyDataObject empty;
    EXPECT_EQ(init_->Initialize(nullptr, &empty, nullptr), E_INVALIDARG);
}

TEST_F(HandlerTest, ParameterText) {
    struct Case {
        std::vector<std::string> paths;
        bool shift;
        std::string text;
    };
    // Each path is quoted and followed by a blank; shift adds " /s" after that, giving two blanks
    // before /s for one path and " /s" alone for none.
    const Case cases[] = {
        {{"/home/u/my clip.mp4"}, false, "\"/home/u/my clip.mp4\" "},
        {{"/home/u/my clip.mp4"}, true, "\"/home/u/my clip.mp4\"  /s"},
        {{"/v/a.mp4", "/v/folder"}, false, "\"/v/a.mp4\" \"/v/folder\" "},
        {{}, true, " /s"},
    };
    for (const Case& c : cases) EXPECT_EQ(shellext::BuildParameterText(c.paths, c.shift), c.text);

    // Whatever a name holds, every path comes back as one argument.
    const std::vector<std::string> odd = {"/v/say \"hi\".mp4", "/v/back\\slash\\", "/v/-rf", "/v/Ünïcødé ☃.mkv",
                                          "/v/tab\tand\nnewline", std::string(50000, 'x')};
    std::vector<std::string> expected = {"/prog"};
    expected.insert(expected.end(), odd.begin(), odd.end());
    // ProgramArguments splits the text back with the program first, so each path must return as
    // one argument, plus /s when shift is set.
    EXPECT_EQ(shellext::ProgramArguments("/prog", shellext::BuildParameterText(odd, false)), expected);
    expected.push_back("/s");
    EXPECT_EQ(shellext::ProgramArguments("/prog", shellext::BuildParameterText(odd, true)), expected);
}

TEST_F(HandlerTest, InvokeStartsTheProgramWithTheSelection) {
    const std::string folder = Scratch("videos");
    const std::vector<std::string> selection = {folder + "/my clip.mp4", folder};
    Select(selection);
    // The shift mask adds "/s" as the last argument.
    EXPECT_EQ(Invoke(CMIC_MASK_SHIFT_DOWN), S_OK);
    const auto args = RecordedArguments(StandIn());
    ASSERT_TRUE(args);
    EXPECT_EQ(*args, (std::vector<std::string>{folder + "/my clip.mp4", folder, "/s"}));
    // The list was emptied: another invocation passes nothing.
    std::filesystem::remove(StandIn() + ".args");
    EXPECT_EQ(Invoke(), S_OK);
    // The second invocation records an empty list, since the first one emptied the selection.
    EXPECT_EQ(RecordedArguments(StandIn()), std::vector<std::string>{});
}

TEST_F(HandlerTest, OnlyCommandZeroByNumber) {
    Select({"/v/a.mp4"});
    // A string verb and verb 1 by number both give E_INVALIDARG, and nothing starts within 300 ms.
    EXPECT_EQ(Invoke(0, "open"), E_INVALIDARG);
    EXPECT_EQ(Invoke(0, MakeIntVerb(1)), E_INVALIDARG);
    EXPECT_FALSE(RecordedArguments(StandIn(), std::chrono::milliseconds(300)));
}

TEST_F(HandlerTest, WithoutTheProgramNothingStarts) {
    Registry registry;
    const std::string key = "Software\\Vantrel\\Corvina";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Each case breaks the AppFolder value in one way before Invoke.
    const Case cases[] = {
        {"no AppFolder", [&] { registry.DeleteValue(RegRoot::CurrentUser, key, "AppFolder"); }},
        {"empty AppFolder", [&] { registry.SetString(RegRoot::CurrentUser, key, "AppFolder", ""); }},
        {"AppFolder not a string", [&] { registry.SetDword(RegRoot::CurrentUser, key, "AppFolder", 1); }},
        {"too long", [&] { registry.SetString(RegRoot::CurrentUser, key, "AppFolder", std::string(1023, 'a')); }},
        {"program missing", [&] { registry.SetString(RegRoot::CurrentUser, key, "AppFolder", Scratch("empty")); }},
    };
    Select({"/v/a.mp4"});
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(Invoke(), E_INVALIDARG) << c.what;
        // Nothing may start within 200 ms for any broken value.
        EXPECT_FALSE(RecordedArguments(StandIn(), std::chrono::milliseconds(200))) << c.what;
    }
    // The selection was kept: once the program is found, it gets it.
    registry.SetString(RegRoot::CurrentUser, key, "AppFolder", appFolder_);
    EXPECT_EQ(Invoke(), S_OK);
    EXPECT_EQ(RecordedArguments(StandIn()), std::vector<std::string>{"/v/a.mp4"});
}
