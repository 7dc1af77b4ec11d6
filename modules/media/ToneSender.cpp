/*
 * Ties a paced PCM source to the loopback media hub through a gate, a sine generator of amplitude
 * 6000 and a send callback.
 */
#include "ToneSender.h"

#include "LoopbackService.h"

#include <cmath>

ToneSender::ToneSender(std::uint16_t mediaId, std::function<bool()> active)
    : m_source(
          mediaId,
          [mediaId, active = std::move(active)] {
              // The hub is asked about the id only while active() is true.
              return active() && LoopbackService::Instance().Media().IsAttached(mediaId);
          },
          [](double t) { return 6000 * std::sin(2 * M_PI * kToneHz * t); },
          [](const LoopbackWire::MediaHeader &header, const QByteArray &block) {
              LoopbackService::Instance().Media().Send(header, block);
          })
{
}
