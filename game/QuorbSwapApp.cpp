// The game application: start-up, asset loading, progress block and screen switching.
#include "game/QuorbSwapApp.h"

#include "app/Console.h"
#include "app/Graphics.h"
#include "app/IOBuffer.h"
#include "game/AppAsset.h"
#include "game/Game.h"
#include "game/MainMenu.h"
#include "game/OptionsMenu.h"
#include "game/PopupMenu.h"
#include "game/ProfileManagerDialog.h"
#include "game/Puzzler.h"
#include "game/SuperWin.h"
#include "game/TitleScreen.h"
#include "game/Transition.h"

#include <algorithm>
#include <set>

// Set by the constructor; the destructor clears it only while it still points at that application.
QuorbSwapApp* theQuorbSwapApp = nullptr;

namespace {

struct DefaultScore
{
    const char* name;
    int score;
};
const DefaultScore kDefaultScores[kHighScoreEntries] = {
    {"Tobb", 500000}, {"Wynna", 400000}, {"Drusk", 300000}, {"Pim", 200000}, {"Orvald", 100000},
};

// Each list gets its size and these entries before LoadSharedFiles loads it from its file.
void FillDefaults(HighScoreList& list)
{
    list.SetSize(kHighScoreEntries);
    for (const DefaultScore& entry : kDefaultScores)
        list.Insert(entry.name, entry.score);
}

// Deletes what the manager would delete on its next updates: killed live
// objects and its kill lists. Members of the application that live in the
// manager (looping sounds) are never killed, so they stay.
void DeleteKilledObjects(ObjectManager& manager)
{
    // A set, because an object can be both killed among the live ones and on a kill list; each is
    // deleted once.
    std::set<Object*> doomed;
    for (int i = 0; i < manager.live.Count(); ++i) {
        auto* object = static_cast<Object*>(manager.live.Get(i));
        if (object->killed)
            doomed.insert(object);
    }
    for (List& kill : manager.killList)
        for (int i = 0; i < kill.Count(); ++i)
            doomed.insert(static_cast<Object*>(kill.Get(i)));
    // Removed from the manager before it is deleted, so that the manager holds no deleted pointer.
    for (Object* object : doomed) {
        manager.Remove(object);
        delete object;
    }
}

// The target function returns the address of one member of the application; T must be that
// member's type, as the kind chosen in LoadAsset decides.
template <typename T> T& Member(QuorbSwapApp& app, void* (*target)(QuorbSwapApp&))
{
    return *static_cast<T*>(target(app));
}

} // namespace

QuorbSwapApp::QuorbSwapApp()
{
    theQuorbSwapApp = this;
    SetName("Quorb Swap");
    SetVersion("1.11");
    company = "KEXGames";
    cheatsEnabled = false;
    cacheSounds = true;
    developerWarnings = false;
    // The session log is off unless turned on again later.
    if (theConsole != nullptr)
        theConsole->enabled = false;
}

// Screens go while the assets, lists and progress they touch still exist:
// the framework's managers would delete them only after these members.
QuorbSwapApp::~QuorbSwapApp()
{
    // Closing the screens saves the progress first, and killing the game saves it through
    // Game::Kill.
    CloseAllScreens();
    if (transition != nullptr)
        transition->Kill();
    // Killed gadgets are purged before the rest are deleted; then the killed plain objects go,
    // while the looping sounds stay.
    rootGadgets.PurgeKilled();
    rootGadgets.DeleteAll();
    DeleteKilledObjects(rootObjects);
    // The profiles are cleared before the three high score lists are written.
    profiles.Clear();
    journeyScores.Save();
    casualScores.Save();
    speedScores.Save();
    // Another application may have taken the global since; it is left alone then.
    if (theQuorbSwapApp == this)
        theQuorbSwapApp = nullptr;
}

void QuorbSwapApp::Initialize()
{
    // The logical resolution is set before the framework starts.
    theGraphics.SetLogicalResolution(kScreenWidth, kScreenHeight);
    App::Initialize();
    // The shared files and profiles are loaded before the first screen, which may read them.
    LoadSharedFiles();
    titleScreen = new TitleScreen(this);
    rootGadgets.Add(titleScreen);
}

void QuorbSwapApp::LoadSharedFiles()
{
    FillDefaults(journeyScores);
    FillDefaults(casualScores);
    FillDefaults(speedScores);
    journeyScores.Load(profiles.GetSharedPath("Journey.hs"));
    casualScores.Load(profiles.GetSharedPath("Normal.hs"));
    speedScores.Load(profiles.GetSharedPath("Speed.hs"));
    // After the shared files, whose names no stored profile may bear.
    profiles.Load(GetConfigPath());
}

SpriteBundle* QuorbSwapApp::BundleAt(int i)
{
    // The order gives each bundle its index: 4, 5 and 6 are the three jigsaw bundles. Any index
    // outside 0 to kAppBundleCount-1 gives null.
    SpriteBundle* bundles[kAppBundleCount] = {
        &bundleMainMenu,  &bundleGameplay,  &bundleMap,   &bundlePopupMenu, &bundleJigsaw[0],
        &bundleJigsaw[1], &bundleJigsaw[2], &bundleStats, &bundleProfiles,  &bundleTutorial,
    };
    return i >= 0 && i < kAppBundleCount ? bundles[i] : nullptr;
}

void QuorbSwapApp::Load()
{
    // Only counted steps add to loadDone, and a quit is noticed only after one of them, so an
    // uncounted asset is always followed by the rest of its step.
    loadTotal = kAppLoadTotal;
    for (const AppAsset& asset : AppAssetTable()) {
        LoadAsset(asset);
        if (asset.IsCountedStep()) {
            ++loadDone;
            if (quit)
                return;
        }
    }
}

void QuorbSwapApp::LoadAsset(const AppAsset& asset)
{
    using K = AppAsset::Kind;
    switch (asset.kind) {
    case K::Font:
        Member<Font>(*this, asset.target).Load(asset.name.c_str());
        break;
    case K::Bundle:
        BundleAt(asset.bundle)->Load(asset.name.c_str());
        break;
    case K::Strip:
        Member<SpriteStrip>(*this, asset.target)
            .LoadFromBundle(BundleAt(asset.bundle), asset.name.c_str(), asset.count);
        break;
    case K::FastSprite:
        // Fast blitting is switched on, then the sprite loads as a plain one does.
        Member<Sprite>(*this, asset.target).EnableFastBlit();
        [[fallthrough]];
    case K::Sprite:
        Member<Sprite>(*this, asset.target).LoadFromBundle(BundleAt(asset.bundle), asset.name.c_str());
        break;
    case K::JigsawPiece:
        // Here count is the piece's index, not a frame count.
        jigsawPieceSprites[asset.count].LoadFromBundle(BundleAt(asset.bundle), asset.name.c_str());
        break;
    case K::SpriteFile:
        Member<Sprite>(*this, asset.target).Load(asset.name.c_str());
        break;
    case K::PieceImage:
        // An empty name leaves the image without pixels, and the PieceSprites step then skips it.
        if (!asset.name.empty())
            pieceImages[asset.count].Load(asset.name.c_str());
        break;
    case K::PieceSprites:
        for (int variant = 0; variant < kPieceVariants; ++variant) {
            // Each piece owns kPieceVariants consecutive images: piece c, variant v sits at
            // c*kPieceVariants+v.
            int index = asset.count * kPieceVariants + variant;
            if (!pieceImages[index].HasPixels())
                continue;
            pieceSprites[index].SetImage(&pieceImages[index]);
            boardPieceSprites[index].SetImage(&pieceImages[index]);
        }
        break;
    case K::ImageSprite:
        Member<Image>(*this, asset.target).Load(asset.name.c_str());
        // The image is loaded into the target member first, then the sprite member named by
        // asset.sprite is pointed at it.
        Member<Sprite>(*this, asset.sprite).SetImage(&Member<Image>(*this, asset.target));
        break;
    case K::Sound:
        Member<Sound>(*this, asset.target).Load(asset.name.c_str(), asset.count);
        break;
    case K::ChatterLoop:
        // Here asset.sprite names the sound the chatter loop plays.
        chatterLoop.SetSound(Member<Sound>(*this, asset.sprite));
        break;
    }
}

void QuorbSwapApp::LoadComplete()
{
    if (titleScreen != nullptr)
        titleScreen->OnLoadComplete();
}

void QuorbSwapApp::SetActive(bool isActive)
{
    App::SetActive(isActive);
    // Losing focus pauses a game being played.
    PauseWhileAway();
}

void QuorbSwapApp::PauseWhileAway()
{
    // SetPaused ignores the request while a transition runs or when the game is paused already.
    if (!active && game != nullptr)
        game->SetPaused(1);
}

// The player's files that could not be read or written, and a saved game
// found damaged, are told once the message box's art is there, when no
// switch or menu holds the screen; a level being played waits meanwhile.
void QuorbSwapApp::Update()
{
    App::Update();
    // Nothing is shown before loading ends, while quitting, during a switch, over the menu, or
    // when nothing waits.
    if (!loaded || loading || quit || transition != nullptr || popupMenu != nullptr || !fileNotices.HasPending())
        return;
    // The message box runs updates while it waits, which may replace the game; only the game
    // paused here is resumed, and only if it is still the current one.
    Game* playing = game;
    if (playing != nullptr)
        playing->Pause();
    fileNotices.ShowPending();
    if (playing != nullptr && playing == game)
        playing->Resume();
}

void QuorbSwapApp::PostDraw()
{
    if (transition != nullptr)
        transition->Draw();
}

void QuorbSwapApp::LoadConfig()
{
    String path = profiles.GetProfilePath(kProgressFile);
    // Every field starts at zero, so a short or missing file leaves no earlier profile's data
    // behind.
    progress = ProfileProgress{};
    bool good = false;
    // The read itself tells whether the file is there: one there that
    // cannot be read is told and kept, never taken for a missing one.
    IOBuffer file;
    if (file.Load(path)) {
        // A short file fills the start of the block; the rest stays zero.
        int available = std::min<int>(file.GetSize(), int(sizeof progress));
        file.ReadBytes(&progress, available);
        // A block whose version differs is treated as absent and replaced by a new one.
        good = progress.version == ProfileProgress::kVersion;
    }
    if (good) {
        progress.Sanitize();
    } else {
        if (theConsole != nullptr)
            theConsole->Printf("Creating new data file!");
        progress = ProfileProgress::CreateNew();
    }
    // Renumbered whether the block was read or made new.
    progress.RenumberPieces();
    // The owner and path are kept so that SaveConfig writes this block back to the same profile,
    // even after the current profile changes.
    progressProfile = profiles.GetCurrentName();
    progressPath = path;
    progressLoaded = true;
}

void QuorbSwapApp::OnProfileChanged()
{
    LoadConfig();
}

void QuorbSwapApp::ForgetProgressOf(const String& profileName)
{
    // Compared without case; once forgotten, SaveConfig writes nothing until LoadConfig runs
    // again.
    if (progressLoaded && progressProfile.CompareNoCase(profileName) == 0)
        progressLoaded = false;
}

void QuorbSwapApp::SaveConfig()
{
    // Nothing is written before a block is loaded, or after it is forgotten.
    if (!progressLoaded || progress.version != ProfileProgress::kVersion)
        return;
    // Written only to the profile it belongs to, and only while it exists.
    bool ownerExists = progressProfile == ProfileManager::kNobody || profiles.Exists(progressProfile);
    if (!ownerExists)
        return;
    IOBuffer file;
    file.Load(progressPath);
    file.WriteBytes(&progress, sizeof progress);
    file.Save(progressPath);
}

void QuorbSwapApp::CloseAllScreens()
{
    SaveConfig();
    // Each slot is cleared even when it is already null, so no pointer to a killed screen is left.
    auto close = [](auto*& slot) {
        if (slot != nullptr)
            slot->Kill();
        slot = nullptr;
    };
    close(titleScreen);
    close(mainMenu);
    close(profileDialog);
    close(game);
    close(popupMenu);
    close(puzzler);
    close(optionsMenu);
    close(superWin);
}

void QuorbSwapApp::GoToMainMenu(bool withTransition)
{
    // With a transition, only the Transition is made here; no screen is closed yet.
    if (withTransition) {
        new Transition(this, TransitionTarget::MainMenu);
        return;
    }
    CloseAllScreens();
    mainMenu = new MainMenu(this);
    rootGadgets.Add(mainMenu);
}

void QuorbSwapApp::GoToGame(bool withTransition)
{
    if (withTransition) {
        new Transition(this, TransitionTarget::Game);
        return;
    }
    CloseAllScreens();
    game = new Game(this);
    rootGadgets.Add(game);
}

void QuorbSwapApp::GoToPuzzler(bool withTransition)
{
    if (withTransition) {
        new Transition(this, TransitionTarget::Puzzler);
        return;
    }
    CloseAllScreens();
    puzzler = new Puzzler(this);
    rootGadgets.Add(puzzler);
}

// The game is not closed: the puzzler is added over it.
void QuorbSwapApp::TogglePuzzlerOverGame(bool withTransition)
{
    if (withTransition) {
        new Transition(this, TransitionTarget::PuzzlerOverGame);
        return;
    }
    puzzler = new Puzzler(this);
    rootGadgets.Add(puzzler);
}
