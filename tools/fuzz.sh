#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs one of them.
#   [JOBS=N] tools/fuzz.sh NAME [SECONDS] [extra libFuzzer flags]
# Crashes land in fuzz-out/NAME/; the seed corpus is fuzz/corpus/NAME/ (new inputs go to fuzz-out).
set -euo pipefail
cd "$(dirname "$0")/.."
NAME=${1:?usage: tools/fuzz.sh NAME [SECONDS]}
SECONDS_TO_RUN=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))

./tools/install-deps.sh
if ! command -v clang++-14 >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux ]; then
  apt-get install -y -qq clang-14 libclang-rt-14-dev >/dev/null
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTERN_SANITIZE=address,undefined -DTERN_FUZZ=ON -DTERN_BUILD_BENCH=OFF -DTERN_BUILD_TESTS=ON >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" --target "fuzz_${NAME}"

mkdir -p "fuzz-out/${NAME}/corpus" "fuzz-out/${NAME}/crashes"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
exec "build-fuzz/fuzz/fuzz_${NAME}" -max_total_time="${SECONDS_TO_RUN}" \
  -artifact_prefix="fuzz-out/${NAME}/crashes/" -print_final_stats=1 "$@" \
  "fuzz-out/${NAME}/corpus" "fuzz/corpus/${NAME}"
