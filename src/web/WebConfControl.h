#pragma once

#include "interfaces/WebRecords.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class CQvPngButton;
class CStaticImage;
class CTransparentStatic;
class QImage;
class QWidget;

// One card of the web conference page: name, id, participant count and time of one web
// conference with a join and a details button. Its controls are children of the page and
// numbered from the card's base id (index × 11) plus the offsets below.
class CWebConfControl
{
public:
    static constexpr int kIdsPerCard = 11;
    static constexpr int kHeight = 79;
    enum Offset {
        Background = 0, Name = 1, StatusImage = 2, IdLabel = 3, IdImage = 4, CountLabel = 5,
        CountImage = 6, TimeImage = 7, TimeLabel = 8, JoinButton = 9, DetailButton = 10
    };
    static constexpr int kImageCount = 9;

    CWebConfControl();
    ~CWebConfControl();

    CWebConfControl(const CWebConfControl &) = delete;
    CWebConfControl &operator=(const CWebConfControl &) = delete;

    void Create(int baseId, QWidget *parent);
    void SetImages(const std::array<const QImage *, kImageCount> &images) { m_images = images; }
    void SetConf(const ST_WEB_CONF_INFO &info);
    void Layout(const QRect &rect);
    void UpdateState(bool show);
    // The join button's text while joining (3208) or not (3091).
    void ShowJoinButton(bool joining);

    int BaseId() const { return m_baseId; }
    uint32_t ConfId() const { return m_confId; }
    int Kind() const { return m_kind; }
    QString NameText() const { return m_name; }
    QString TimeText() const { return m_time; }
    // The control at an offset, for the page's command dispatch and for tests.
    QWidget *Control(int offset) const;
    CTransparentStatic *Label(int offset) const;
    CQvPngButton *Button(int offset) const;

private:
    int m_baseId = 0;
    QString m_spare;   // the conference password
    CStaticImage *m_background = nullptr;
    CTransparentStatic *m_nameLabel = nullptr;
    CStaticImage *m_statusImage = nullptr;
    CTransparentStatic *m_idLabel = nullptr;
    CStaticImage *m_idImage = nullptr;
    CTransparentStatic *m_countLabel = nullptr;
    CStaticImage *m_countImage = nullptr;
    CStaticImage *m_timeImage = nullptr;
    CTransparentStatic *m_timeLabel = nullptr;
    CQvPngButton *m_join = nullptr;
    CQvPngButton *m_details = nullptr;
    QString m_name;
    QString m_time;
    uint32_t m_confId = 0;
    uint32_t m_maxUserCount = 0;
    uint32_t m_onlineCount = 0;
    int m_kind = 0;
    QByteArray m_plan;
    std::array<const QImage *, kImageCount> m_images{};
};
