"""The example script runs as its documentation says."""

from pathlib import Path

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "group_examples.py"


def test_the_example_groups_and_the_cluster_agrees(run_python):
    result = run_python(f"import runpy, sys; sys.argv = ['x', '--dask']; "
                        f"runpy.run_path({str(EXAMPLE)!r}, run_name='__main__')")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0] == "one request: LD02A"
    assert lines[1] == "many: ['LD08A', 'LD03A', 'LD03A']"
    assert "LD05A" in lines[3] and "LD09A" in lines[4]
    assert "Age is blank; RenalSite is blank" in lines[5]
    assert lines[-1] == "the cluster agrees: True"
