/*
 * Mirrors the card screen's record into the banner fields and the tiles. A new screen or a
 * `sessionChanged` leads to `refresh`, whose two halves compare the record with what is shown and
 * emit only on a difference, so an unchanged record causes no signal.
 */
#include "ranks_tab_state.h"

#include "card/my_card_screen.h"
#include "permission_tile_state.h"
#include "points_per_claim_banner_display.h"
#include "views/components/screen_binding.h"

RanksTabState::RanksTabState(QObject* parent)
    : QObject(parent) {
}

RanksTabState::~RanksTabState() = default;

void RanksTabState::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, m_screen, screen))
        return;
    if (m_screen)
        connect(m_screen, &MyCardScreen::sessionChanged, this, &RanksTabState::refresh);
    emit screenChanged();
    refresh();
}

QList<QObject*> RanksTabState::tiles() const {
    return {m_tiles.cbegin(), m_tiles.cend()};
}

void RanksTabState::refresh() {
    refreshBanner();
    refreshTiles();
}

void RanksTabState::refreshBanner() {
    // Null without a screen or a record; the texts then stay empty and the banner is reported as
    // hidden.
    const auto* record = m_screen && m_screen->playerData() ? &*m_screen->playerData() : nullptr;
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
    if (shown == m_bannerShown && headline == m_headline && badge == m_badge &&
        breakdownLine == m_breakdownLine && hint == m_hint)
        return;
    m_bannerShown = shown;
    m_headline = headline;
    m_badge = badge;
    m_breakdownLine = breakdownLine;
    m_hint = hint;
    emit bannerChanged();
}

void RanksTabState::refreshTiles() {
    const QList<TimedPermission> ranks = m_screen && m_screen->playerData()
                                             ? m_screen->playerData()->timedPermissions
                                             : QList<TimedPermission>();
    if (ranks == m_ranks)
        return;
    // `m_ranks` still holds the previous list, as long as `m_tiles`, so both can be indexed up to
    // `kept`. Going from 3 ranks to 2 compares two tiles and takes off the third.
    const qsizetype kept = std::min(ranks.size(), m_tiles.size());
    for (qsizetype i = 0; i < kept; ++i)
        if (m_ranks[i] != ranks[i])
            m_tiles[i]->setPermission(ranks[i]);
    const bool countChanged = ranks.size() != m_tiles.size();
    QList<PermissionTileState*> gone;
    while (m_tiles.size() > ranks.size())
        gone << m_tiles.takeLast();
    // Reached only when the new list is longer, which takes a record and therefore a screen, so
    // `m_screen` is not null here.
    for (qsizetype i = m_tiles.size(); i < ranks.size(); ++i)
        m_tiles << new PermissionTileState(ranks[i], int(i) + 1, &m_screen->serviceClock(), this);
    m_ranks = ranks;
    if (countChanged)
        emit tilesChanged();
    // After the view let go of them.
    for (PermissionTileState* tile : gone)
        tile->deleteLater();
}
