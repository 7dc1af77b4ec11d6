#include "SimulatedVoice.h"

#include "LoopbackService.h"

#include <cmath>

namespace {

std::uint16_t UserOf(std::uint16_t mediaId)
{
    return std::uint16_t(mediaId & 0xFFF8);
}

} // namespace

SimulatedVoice::SimulatedVoice(std::uint16_t mediaId)
    : m_source(
          mediaId,
          // Only while the participant holds the floor.
          [user = UserOf(mediaId)] {
              const auto participant = LoopbackService::Instance().FindParticipant(user);
              return participant && participant->floorState == 2;
          },
          // A hum at a pitch of the participant's own, rising and falling like syllables.
          [pitch = 160.0 + 35.0 * ((UserOf(mediaId) / 8) % 6)](double t) {
              const double syllables = 0.55 + 0.45 * std::sin(2 * M_PI * 3.5 * t);
              const double tone =
                  std::sin(2 * M_PI * pitch * t) + 0.5 * std::sin(2 * M_PI * 2 * pitch * t);
              return 5000 * syllables * tone;
          },
          [](const LoopbackWire::MediaHeader &header, const QByteArray &block) {
              LoopbackService::Instance().Media().Deliver(header, block);
          })
{
}
