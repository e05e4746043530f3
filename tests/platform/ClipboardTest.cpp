#include "platform/Clipboard.h"

#include "support/ChildExit.h"
#include "support/Eventually.h"
#include "support/XServer.h"
#include "support/modules/ThreadSanitizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
// After the test framework: the X library's macros (None, Bool) would
// rename its words.
#include "support/XRequestor.h"

using Platform::Clipboard;
using Platform::ClipboardFormat;
using namespace std::chrono_literals;

namespace {

using Bytes = XRequestor::Bytes;

Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
    return bytes;
}

// Larger than one request of the server (256 KiB without big requests).
const Bytes kLarge = Pattern(1'000'000, 3);
const Bytes kSmall = Pattern(5'000, 9);

std::vector<ClipboardFormat> Picture()
{
    return {{"image/png", [] { return kLarge; }}, {"image/bmp", [] { return kSmall; }}};
}

void SendRequest(XRequestor& from, Window owner, const char* target, Atom property, Time time)
{
    XEvent request{};
    request.xselectionrequest.type = SelectionRequest;
    request.xselectionrequest.owner = owner;
    request.xselectionrequest.requestor = from.window;
    request.xselectionrequest.selection = from.Atom("CLIPBOARD");
    request.xselectionrequest.target = from.Atom(target);
    request.xselectionrequest.property = property;
    request.xselectionrequest.time = time;
    XSendEvent(from.display, owner, False, NoEventMask, &request);
    XFlush(from.display);
}

// The server's time of the clipboard's ownership, as its TIMESTAMP answer
// gives it.
Time OwnedSince(XRequestor& paster)
{
    Atom answered = None;
    XRequestor::Bytes time;
    if (!paster.Ask("TIMESTAMP", answered) || answered == None || paster.Take(time) == None || time.empty())
        return CurrentTime;
    return static_cast<Time>(*reinterpret_cast<const long*>(time.data()));
}

class ClipboardTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { server = new XServer(24); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(server->Running()) << server->error; }

    std::unique_ptr<Clipboard> Offered(std::chrono::milliseconds stallLimit = 1h)
    {
        std::string why;
        auto clipboard = Clipboard::Open(server->display.c_str(), why, stallLimit);
        EXPECT_TRUE(clipboard) << why;
        if (clipboard) {
            clipboard->Offer(Picture());
            EXPECT_TRUE(WaitUntil([&] { return clipboard->Offers() == 1; }));
        }
        return clipboard;
    }

    static XServer* server;
};

XServer* ClipboardTest::server = nullptr;

TEST_F(ClipboardTest, AnswersEachTargetAsTheConventionsSay)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor paster(server->display);
    const struct
    {
        const char* target;
        const char* type; // nullptr: refused
    } cases[] = {{"TARGETS", "ATOM"},          {"TIMESTAMP", "INTEGER"}, {"image/bmp", "image/bmp"},
                 {"image/png", "INCR"},        {"text/plain", nullptr},  {"UTF8_STRING", nullptr},
                 {"MULTIPLE", nullptr},        {"image/jpeg", nullptr}};
    for (const auto& c : cases) {
        Atom answered = 0;
        ASSERT_TRUE(paster.Ask(c.target, answered)) << c.target << ": no answer";
        if (!c.type) {
            EXPECT_EQ(answered, Atom(None)) << c.target;
            continue;
        }
        ASSERT_EQ(answered, paster.property) << c.target;
        Bytes bytes;
        EXPECT_EQ(paster.Name(paster.Take(bytes)), c.type) << c.target;
        if (std::string(c.target) == "TARGETS") {
            std::vector<std::string> names;
            for (size_t i = 0; i < bytes.size(); i += sizeof(long))
                names.push_back(paster.Name(Atom(*reinterpret_cast<const long*>(&bytes[i]))));
            EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "image/png", "image/bmp"}));
        }
        if (std::string(c.target) == "image/bmp") {
            EXPECT_EQ(bytes, kSmall);
        }
        if (std::string(c.target) == "image/png") {
            // The size, then the pieces.
            EXPECT_EQ(*reinterpret_cast<const long*>(bytes.data()), long(kLarge.size()));
            Bytes whole;
            size_t largest = 0;
            ASSERT_TRUE(paster.ReadPieces(whole, largest)) << "the pieces stopped";
            EXPECT_EQ(whole, kLarge);
            EXPECT_LE(largest, XMaxRequestSize(paster.display) * 4);
        }
    }
}

// Requests as a program can send them by hand: from before the selection
// was taken (refused) or from its very time, whose TIMESTAMP answer gives;
// and from a program of before the conventions, which names no property
// (the target stands for it).
TEST_F(ClipboardTest, AnswersOldAndPropertylessRequestsAsTheConventionsSay)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor paster(server->display);
    const Window owner = XGetSelectionOwner(paster.display, paster.Atom("CLIPBOARD"));
    const Time owned = OwnedSince(paster);
    const struct
    {
        Time time;
        bool named;  // a property given
        bool served; // answered with the property (or the target)
    } requests[] = {{owned - 1, true, false}, {owned, true, true}, {CurrentTime, false, true}, {CurrentTime, true, true}};
    for (const auto& request : requests) {
        const Atom target = paster.Atom("image/bmp");
        SendRequest(paster, owner, "image/bmp", request.named ? paster.property : None, request.time);
        Atom answered = 0;
        ASSERT_TRUE(paster.Answer(target, answered)) << "no answer";
        EXPECT_EQ(answered, request.served ? (request.named ? paster.property : target) : None)
            << "time " << request.time << " (owned since " << owned << ")"
            << (request.named ? ", property named" : ", no property");
    }
}

TEST_F(ClipboardTest, EachRequestorsPiecesAreItsOwn)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor slow(server->display), quick(server->display);
    Atom answered = None;
    ASSERT_TRUE(slow.Ask("image/png", answered));
    Bytes size;
    ASSERT_EQ(slow.Take(size), slow.Atom("INCR"));
    // The slow one has its first piece when the quick one starts and ends.
    ASSERT_TRUE(slow.NewValue()) << "no first piece";
    EXPECT_EQ(quick.Paste("image/png"), kLarge);
    Bytes whole;
    slow.Take(whole);
    size_t largest = 0;
    ASSERT_TRUE(slow.ReadPieces(whole, largest));
    EXPECT_EQ(whole, kLarge);
    EXPECT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 0; }));
}

TEST_F(ClipboardTest, ARequestorThatStopsReadingIsGivenUpAndOthersAreServed)
{
    auto clipboard = Offered(200ms);
    ASSERT_TRUE(clipboard);
    XRequestor stalled(server->display);
    Atom answered = None;
    ASSERT_TRUE(stalled.Ask("image/png", answered));
    ASSERT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 1; }));
    XRequestor next(server->display);
    EXPECT_EQ(next.Paste("image/png"), kLarge);
    EXPECT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 0; }))
        << "the stalled transfer is still held";
}

TEST_F(ClipboardTest, ARequestorWhoseWindowGoesIsForgotten)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    {
        XRequestor gone(server->display);
        Atom answered = None;
        ASSERT_TRUE(gone.Ask("image/png", answered));
        ASSERT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 1; }));
        XDestroyWindow(gone.display, gone.window);
        XSync(gone.display, False);
    }
    EXPECT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 0; }))
        << "the transfer of a window that is gone is still held";
}

TEST_F(ClipboardTest, AnAnswerToAWindowAlreadyGoneHarmsNothing)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    for (const char* target : {"TARGETS", "image/bmp", "image/png"}) {
        XRequestor gone(server->display);
        XConvertSelection(gone.display, gone.Atom("CLIPBOARD"), gone.Atom(target), gone.property, gone.window,
                          CurrentTime);
        XDestroyWindow(gone.display, gone.window);
        XSync(gone.display, False);
    }
    XRequestor next(server->display);
    EXPECT_EQ(next.Paste("image/bmp"), kSmall);
}

TEST_F(ClipboardTest, AnotherProgramTakesTheClipboardAndTheNextOfferTakesItBack)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor other(server->display);
    const Atom selection = other.Atom("CLIPBOARD");
    const Window ours = XGetSelectionOwner(other.display, selection);
    ASSERT_NE(ours, Window(None));
    XSetSelectionOwner(other.display, selection, other.window, CurrentTime);
    XSync(other.display, False);
    // Asked of the window that owned it, the old picture is refused.
    XRequestor late(server->display);
    SendRequest(late, ours, "image/bmp", late.property, CurrentTime);
    Atom answered = 0;
    ASSERT_TRUE(late.Answer(late.Atom("image/bmp"), answered)) << "no answer";
    EXPECT_EQ(answered, Atom(None)) << "served a clipboard it no longer owns";
    clipboard->Offer(Picture());
    ASSERT_TRUE(WaitUntil([&] { return clipboard->Offers() == 2; }));
    EXPECT_EQ(XGetSelectionOwner(other.display, selection), ours);
    EXPECT_EQ(late.Paste("image/bmp"), kSmall);
}

// The notice of another program's take can be read after the clipboard
// owned it again, that take being the older: the clipboard serves on.
TEST_F(ClipboardTest, ANoticeOfATakeOlderThanTheOwnershipLeavesItServing)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor paster(server->display);
    const Atom selection = paster.Atom("CLIPBOARD");
    const Window owner = XGetSelectionOwner(paster.display, selection);
    XEvent clear{};
    clear.xselectionclear.type = SelectionClear;
    clear.xselectionclear.window = owner;
    clear.xselectionclear.selection = selection;
    clear.xselectionclear.time = OwnedSince(paster) - 1;
    XSendEvent(paster.display, owner, False, NoEventMask, &clear);
    // Sent after the notice on the same connection, so read after it.
    EXPECT_EQ(paster.Paste("image/bmp"), kSmall) << "the old notice ended the clipboard";
}

// A new request into the property of a transfer under way ends that
// transfer: the requestor gave it up, or its window id is a gone
// requestor's, now a new client's. Its deletes are then no reads of pieces.
TEST_F(ClipboardTest, ANewRequestIntoTheSamePropertyEndsTheTransferThere)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor paster(server->display);
    Atom answered = None;
    ASSERT_TRUE(paster.Ask("image/png", answered));
    ASSERT_EQ(answered, paster.property);
    EXPECT_EQ(paster.Paste("image/bmp"), kSmall);
    // The paste deleted the property: a piece of the old transfer would be
    // written before the next answer.
    const int before = paster.values;
    ASSERT_TRUE(paster.Ask("TIMESTAMP", answered));
    EXPECT_EQ(paster.values - before, 1) << "a piece of the given-up transfer came before the answer";
    EXPECT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 0; })) << "the given-up transfer is still held";
}

TEST_F(ClipboardTest, EndsAtOnceWithATransferOpen)
{
    auto clipboard = Offered();
    ASSERT_TRUE(clipboard);
    XRequestor stalled(server->display);
    Atom answered = None;
    ASSERT_TRUE(stalled.Ask("image/png", answered));
    ASSERT_TRUE(WaitUntil([&] { return clipboard->OpenTransfers() == 1; }));
    // The transfer would be given up in an hour: the end must not wait for it.
    EXPECT_TRUE(EndsWithinPatience(std::move(clipboard))) << "the thread did not end";
}

// The X server going ends the clipboard's work and nothing else: the
// process runs on, an offer made then goes nowhere, and the end is at once.
TEST(ClipboardServerGone, EndsOnlyTheClipboard)
{
    auto server = std::make_unique<XServer>(24);
    ASSERT_TRUE(server->Running()) << server->error;
    std::string why;
    auto clipboard = Clipboard::Open(server->display.c_str(), why);
    ASSERT_TRUE(clipboard) << why;
    clipboard->Offer(Picture());
    ASSERT_TRUE(WaitUntil([&] { return clipboard->Offers() == 1; }));
    server.reset();
    EXPECT_TRUE(WaitUntil([&] { return clipboard->Lost(); })) << "the server's end went unseen";
    clipboard->Offer(Picture());
    EXPECT_TRUE(EndsWithinPatience(std::move(clipboard))) << "the thread did not end";
}

// A library that puts Xlib's default error handler back (SDL's video does as
// it ends) leaves an error on the clipboard's connection to end the program
// from the clipboard's thread. exit() there runs the program's destructors
// on that thread, the clipboard's own included: it cannot wait for itself.
TEST(ClipboardOnItsThread, AnExitThereEndsTheProgram)
{
    if (kThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer starts no thread in a child forked while other threads ran";
    const ChildExit ended = RunInChild([] {
        // Static, as the game's graphics hold it: exit() destroys them.
        static XServer server(24);
        static std::unique_ptr<Clipboard> clipboard;
        ASSERT_TRUE(server.Running()) << server.error;
        std::string why;
        clipboard = Clipboard::Open(server.display.c_str(), why);
        ASSERT_TRUE(clipboard) << why;
        clipboard->Offer(Picture());
        ASSERT_TRUE(WaitUntil([&] { return clipboard->Offers() == 1; }));
        XSetErrorHandler(nullptr);
        XRequestor gone(server.display);
        const Window owner = XGetSelectionOwner(gone.display, gone.Atom("CLIPBOARD"));
        XDestroyWindow(gone.display, gone.window);
        XSync(gone.display, False);
        SendRequest(gone, owner, "TARGETS", gone.property, CurrentTime);
        WaitUntil([] { return false; });
        std::fputs("the answer to a gone window raised no error\n", stderr);
    });
    EXPECT_EQ(ended.code, 1) << ended.errorText;
    EXPECT_NE(ended.errorText.find("BadWindow"), std::string::npos) << ended.errorText;
}

TEST(ClipboardWithoutX, SaysWhyThereIsNone)
{
    std::string why;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_FALSE(Clipboard::ForWindow(why));
    EXPECT_NE(why.find("dummy"), std::string::npos) << why;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why.clear();
    EXPECT_FALSE(Clipboard::Open("/nowhere:99", why));
    EXPECT_NE(why.find("no X server"), std::string::npos) << why;
}

} // namespace
