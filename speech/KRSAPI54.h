// The engine adapter of type 54: the type-5 adapter over the voice's second registration.
#pragma once

#include "speech/krSapi5.h"

namespace KRSAPI54 {

using TSapi54 = krSapi5::TAdapterEngine<voice5::Registration54, krsapi::EngineSapi54>;
inline constexpr auto& Sapi54Init = TSapi54::Init;
inline constexpr auto& Sapi54Close = TSapi54::Close;
inline constexpr auto& Sapi54Speak = TSapi54::Speak;
inline constexpr auto& Sapi54IsSpeaking = TSapi54::IsSpeaking;
inline constexpr auto& Sapi54Stop = TSapi54::Stop;
// Offers the five operations to the dispatcher for engine type 54.
inline constexpr auto& RegisterEngine = TSapi54::Register;
inline constexpr auto& ResetForTests = TSapi54::ResetForTests;

}  // namespace KRSAPI54
