# Shared steps of the examples' run.sh scripts; sourced, not run.
#
# example_start <example folder> <bin folder> [work folder]
#   checks that the bin folder holds the front programs and the workers the example runs
#   ($example_workers, by default the 2D ones), creates the work folder (default:
#   <bin folder>/../examples/<example name>), copies the example's inputs (*.json, *.txt,
#   *.krc, *.krg) into it and changes into it.
# example_chain <command file> <simulation configuration> <results configuration>
#   runs setup -> simulation -> results through the front programs in the work folder, with
#   the OpenMP backend on KORV_THREADS threads (default 4: these meshes are small) and progress
#   output, then says where the XDMF file is and how to open it.
# krc_example_chain <KRC command file> <simulation configuration> [results configuration]
#   converts the KRC file to the JSON command file (KRv4_converter), then runs setup ->
#   simulation through the front programs on KORV_THREADS threads (default 1: the river
#   chains and planes of these models are small, see the README). A river chain writes its
#   results as text files into the work folder; the results front, which turns the HDF5
#   results of 2D sub-domains into XDMF, has nothing to do for it. With a results
#   configuration (a model with 2D planes) the results front writes results.xdmf.
#   With KORV_EXAMPLE_CONVERT_ONLY set, the script ends after the converter: the example's
#   inputs and its JSON command file are in the work folder (for tests that change them).

example_start() {
  local example="$1"
  if (($# < 2 || $# > 3)); then
    echo "usage: run.sh <bin folder> [work folder]" >&2
    exit 1
  fi
  bin="$(cd "$2" 2>/dev/null && pwd)" || { echo "run.sh: the bin folder '$2' does not exist" >&2; exit 1; }
  local name
  name="$(basename "$example")"
  work="${3:-$bin/../examples/$name}"
  local program missing=()
  local workers
  read -r -a workers <<<"${example_workers:-KRv4_KORVHPC_setup KRv4_KORVHPC_omp KRv4_KORVHPC_results}"
  for program in KRv4_setup KRv4_simulation KRv4_results "${workers[@]}"; do
    [[ -x "$bin/$program" ]] || missing+=("$program")
  done
  if ((${#missing[@]})); then
    echo "run.sh: $bin lacks ${missing[*]}; build the project first" >&2
    exit 1
  fi
  mkdir -p "$work"
  work="$(cd "$work" && pwd)"
  cp "$example"/*.json "$work"/
  local pattern
  for pattern in txt krc krg; do
    compgen -G "$example/*.$pattern" >/dev/null && cp "$example"/*."$pattern" "$work"/
  done
  cd "$work"
  tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  threads="${KORV_THREADS:-4}"
}

example_chain() {
  local command="$1" simulation="$2" results="$3"
  echo "== setup: $command -> setup.h5"
  "$bin/KRv4_setup" "$command" -n "$threads"
  echo "== simulation: $simulation + setup.h5 -> results.h5 (OpenMP, $threads threads)"
  "$bin/KRv4_simulation" "$simulation" setup.h5 -b omp -n "$threads" -p
  echo "== results: $results + results.h5 -> results.xdmf"
  "$bin/KRv4_results" "$results" results.h5
  echo
  echo "The results are in $work/results.xdmf (with results_aux.h5 beside it)."
  echo "Open them in ParaView: paraview $work/results.xdmf"
  echo "(When ParaView asks for a reader, choose the 'XDMF Reader'; then Apply.)"
}

krc_example_chain() {
  local command="$1" simulation="$2" results="${3:-}"
  local threads="${KORV_THREADS:-1}"
  local json="${command%.krc}.json"
  echo "== converter: $command -> $json"
  "$bin/KRv4_converter" "$command" -o "$json"
  [[ -z "${KORV_EXAMPLE_CONVERT_ONLY:-}" ]] || exit 0
  echo "== setup: $json -> setup.h5"
  "$bin/KRv4_setup" "$json" -n "$threads"
  echo "== simulation: $simulation + setup.h5 ($threads threads)"
  "$bin/KRv4_simulation" "$simulation" setup.h5 -n "$threads" -p
  echo
  if [[ -z "$results" ]]; then
    echo "The results are the text files in $work (see the example's README)."
    return
  fi
  echo "== results: $results + results.h5 -> results.xdmf"
  "$bin/KRv4_results" "$results" results.h5
  echo
  echo "The results are the text files in $work and, of the 2D planes, $work/results.xdmf"
  echo "(pointing into results.h5 and the planes' files beside it; see the example's README)."
  echo "Open them in ParaView: paraview $work/results.xdmf"
  echo "(When ParaView asks for a reader, choose the 'XDMF Reader'; then Apply.)"
}
