/*
 * Mirrors the card screen's current record into the banner texts and a list of rank tiles. Setting
 * a screen and the screen's `changed` signal both lead to refresh(), which compares the new values
 * with the stored ones and signals the part that differs. Tiles are reused by position: a changed
 * rank is handed to its tile, which announces its own texts, and tilesChanged reports a different
 * number of tiles.
 */
#include "ranks_tab_state.h"

#include "my_card_screen.h"
#include "permission_tile_state.h"
#include "points_per_claim_banner_display.h"
#include "screen_binding.h"

RanksTabState::RanksTabState(QObject* parent)
    : QObject(parent) {
}

RanksTabState::~RanksTabState() = default;

void RanksTabState::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, _screen, screen))
        return;
    if (_screen)
        connect(_screen, &MyCardScreen::changed, this, &RanksTabState::refresh);
    emit screenChanged();
    // Also needed when the screen was set to null: without a record the banner is hidden and the
    // tiles are removed.
    refresh();
}

QList<QObject*> RanksTabState::tiles() const {
    return {_tiles.cbegin(), _tiles.cend()};
}

void RanksTabState::refresh() {
    refreshBanner();
    refreshTiles();
}

void RanksTabState::refreshBanner() {
    const auto* record = _screen && _screen->playerData() ? &*_screen->playerData() : nullptr;
    QString headline;
    QString badge;
    QString breakdownLine;
    QString hint;
    if (record) {
        const PointsPerClaimBannerDisplay banner(*record);
        headline = banner.headline();
        badge = banner.badge();
        breakdownLine = banner.breakdownLine();
        hint = banner.hint();
    }
    const bool shown = record != nullptr;
    if (shown == _bannerShown && headline == _headline && badge == _badge &&
        breakdownLine == _breakdownLine && hint == _hint)
        return;
    _bannerShown = shown;
    _headline = headline;
    _badge = badge;
    _breakdownLine = breakdownLine;
    _hint = hint;
    emit bannerChanged();
}

void RanksTabState::refreshTiles() {
    const QList<TimedPermission> ranks = _screen && _screen->playerData()
                                             ? _screen->playerData()->timedPermissions()
                                             : QList<TimedPermission>();
    if (ranks == _ranks)
        return;
    // `_ranks` still holds the previous list and is as long as `_tiles`, so both can be indexed
    // below `kept`. Going from 3 ranks to 2 gives kept = 2 and takes the third tile off the end.
    const qsizetype kept = std::min(ranks.size(), _tiles.size());
    for (qsizetype i = 0; i < kept; ++i)
        if (_ranks[i] != ranks[i])
            _tiles[i]->setPermission(ranks[i]);
    const bool countChanged = ranks.size() != _tiles.size();
    QList<PermissionTileState*> gone;
    while (_tiles.size() > ranks.size())
        gone << _tiles.takeLast();
    for (qsizetype i = _tiles.size(); i < ranks.size(); ++i)
        _tiles << new PermissionTileState(ranks[i], int(i) + 1, this);
    // Stored before the signal, so a refresh set off by a listener compares against the new list.
    _ranks = ranks;
    if (countChanged)
        emit tilesChanged();
    // After the view let go of them.
    for (PermissionTileState* tile : gone)
        tile->deleteLater();
}
