fn parse(n: &str) -> u32 { n.parse().expect("not a number") }
fn main() { println!("{}", parse("x")); }
