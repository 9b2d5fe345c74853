// The sub-domain and coupling kinds of the multi-domain engine that this build can run. Every
// program that runs the engine (KRv4_KORVMD_omp, KRv4_desktop) calls registerEngineKinds once,
// before its first Domain, so that all of them run the same kinds: a model library adds its
// registration here, and only here.
#pragma once

namespace Korvella {
struct DomainKinds;
}

namespace korv {

void registerEngineKinds(Korvella::DomainKinds& kinds);

}  // namespace korv
