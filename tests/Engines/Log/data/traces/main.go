package main

import "time"

func worker(jobs chan int) {
	for range jobs {
	}
}

func lookup(orders map[int]string, id int) string {
	order, ok := orders[id]
	if !ok {
		panic("order 42 not found")
	}
	return order
}

func main() {
	jobs := make(chan int)
	go worker(jobs)
	time.Sleep(10 * time.Millisecond)
	lookup(map[int]string{}, 42)
}
